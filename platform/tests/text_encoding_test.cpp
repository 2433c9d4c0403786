// Texts between the programs' encoding and UTF-8. Under Wine the tests run
// with the ANSI code page 936 (GBK, LC_ALL=zh_CN.UTF-8); natively texts pass
// as they are.
#include <gtest/gtest.h>

#include <string>

#include "text_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <filesystem>
#endif

namespace corvane {
namespace {

// 工位一 (a station's name), in UTF-8 and in GBK.
const std::string kUtf8Station = "\xe5\xb7\xa5\xe4\xbd\x8d\xe4\xb8\x80";
const std::string kGbkStation = "\xb9\xa4\xce\xbb\xd2\xbb";

#ifdef _WIN32
TEST(TextEncoding, AnsiCodePageAndUtf8) {
  ASSERT_EQ(GetACP(), 936u) << "the Windows tests run with the ANSI code page 936";
  struct Case {
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {"line-1", "line-1"},
      {kGbkStation, kUtf8Station},
      {"ann " + kGbkStation + " 2", "ann " + kUtf8Station + " 2"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},  // a zero byte is a character too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromAnsi(c.ansi), c.utf8) << c.utf8;
    EXPECT_EQ(AnsiFromUtf8(c.utf8), c.ansi) << c.utf8;
  }
  // GBK has no Thai letters: '?' stands for one.
  EXPECT_EQ(AnsiFromUtf8("a\xe0\xb8\x81z"), "a?z");
}

TEST(TextEncoding, WideAndUtf8) {
  EXPECT_EQ(Utf8FromWide(L"\u5de5\u4f4d\u4e00"), kUtf8Station);
  EXPECT_EQ(WideFromUtf8(kUtf8Station), L"\u5de5\u4f4d\u4e00");
  EXPECT_EQ(Utf8FromWide(L"\U0001F600"), "\xf0\x9f\x98\x80");  // beyond the BMP: a surrogate pair
  EXPECT_EQ(WideFromUtf8(""), L"");
}

TEST(TextEncoding, FullPathOfANameInTheAnsiCodePage) {
  wchar_t folder[MAX_PATH] = {};
  const DWORD size = GetCurrentDirectoryW(MAX_PATH, folder);
  ASSERT_GT(size, 0u);
  std::string here = Utf8FromWide(std::wstring_view(folder, size));
  if (here.back() != '\\') here += '\\';
  EXPECT_EQ(FullPathInUtf8(kGbkStation + ".txt"), here + kUtf8Station + ".txt");
  EXPECT_EQ(FullPathInUtf8("C:\\lists\\..\\" + kGbkStation + "\\a.txt"), "C:\\" + kUtf8Station + "\\a.txt");
  EXPECT_EQ(FullPathInUtf8("D:/day/b.txt"), "D:\\day\\b.txt");
}
#else
TEST(TextEncoding, BytesPassAsTheyAre) {
  for (const std::string& text : {std::string(), kUtf8Station, kGbkStation, std::string("a\0\xff", 3)}) {
    EXPECT_EQ(Utf8FromAnsi(text), text);
    EXPECT_EQ(AnsiFromUtf8(text), text);
  }
}

TEST(TextEncoding, FullPath) {
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(FullPathInUtf8(kUtf8Station + ".txt"), here + "/" + kUtf8Station + ".txt");
  EXPECT_EQ(FullPathInUtf8("/srv/lists/a.txt"), "/srv/lists/a.txt");
}
#endif

}  // namespace
}  // namespace corvane
