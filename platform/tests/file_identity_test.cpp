// Two names of one file are recognised by what the file system says, not by
// their spelling; different files, and names of nothing, are told apart.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "file_identity.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSlash = '\\';
#else
constexpr char kSlash = '/';
#endif

class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(kFolder);
    fs::create_directories(std::string(kFolder) + kSlash + "sub");
    Write(Path("bodies of the day.txt"), "35145805000001\r\n");
    Write(Path("other.txt"), "35145805000001\r\n");
  }
  void TearDown() override { fs::remove_all(kFolder); }

  static std::string Path(const std::string& name) { return std::string(kFolder) + kSlash + name; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  static bool HardLink(const std::string& existing, const std::string& link) {
#ifdef _WIN32
    return CreateHardLinkA(link.c_str(), existing.c_str(), nullptr) != 0;
#else
    return ::link(existing.c_str(), link.c_str()) == 0;
#endif
  }

  static constexpr char kFolder[] = "file identity work";
};

TEST_F(FileIdentityTest, OtherSpellingsAndHardLinksNameTheSameFile) {
  const std::string file = Path("bodies of the day.txt");
  ASSERT_TRUE(HardLink(file, Path("link.txt")));
  const std::string spellings[] = {
      file,
      std::string(".") + kSlash + file,
      Path(std::string("sub") + kSlash + ".." + kSlash + "bodies of the day.txt"),
      Path(std::string(".") + kSlash + "bodies of the day.txt"),
      fs::absolute(file).string(),
      Path("link.txt"),
#ifdef _WIN32
      Path("BODIES OF THE DAY.TXT"),
      std::string(kFolder) + "/bodies of the day.txt",
#endif
  };
  const FileTarget original = TargetOf(file);
  ASSERT_TRUE(original.is_file);
  ASSERT_TRUE(original.identity);
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const FileTarget other = TargetOf(spelling);
    EXPECT_TRUE(IsSameFile(original, other));
    EXPECT_TRUE(MayBeSameFile(original, other));
  }
}

#ifndef _WIN32
// A symbolic link names the file it points to, through any number of
// links (a link to a folder names the folder); a link to nothing names
// nothing.
TEST_F(FileIdentityTest, SymbolicLinksNameTheFileTheyPointTo) {
  const FileTarget file = TargetOf(Path("bodies of the day.txt"));
  ASSERT_EQ(symlink("bodies of the day.txt", Path("link").c_str()), 0);
  ASSERT_EQ(symlink("link", Path("link to link").c_str()), 0);
  ASSERT_EQ(symlink(fs::absolute(Path("bodies of the day.txt")).c_str(), Path("absolute link").c_str()), 0);
  ASSERT_EQ(symlink("missing.txt", Path("dangling").c_str()), 0);
  ASSERT_EQ(symlink("sub", Path("folder link").c_str()), 0);
  for (const char* name : {"link", "link to link", "absolute link"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsSameFile(file, TargetOf(Path(name))));
  }
  EXPECT_FALSE(IsSameFile(TargetOf(Path("other.txt")), TargetOf(Path("link"))));
  EXPECT_FALSE(TargetOf(Path("dangling")).is_file);
  EXPECT_FALSE(MayBeSameFile(file, TargetOf(Path("dangling"))));
  EXPECT_FALSE(IsSameFile(TargetOf(Path("sub")), file));
  EXPECT_TRUE(IsSameFile(TargetOf(Path("folder link")), TargetOf(Path("sub"))));
}
#endif

TEST_F(FileIdentityTest, DifferentFilesAndMissingNamesAreNotTheSame) {
  const FileTarget file = TargetOf(Path("bodies of the day.txt"));
  const FileTarget other = TargetOf(Path("other.txt"));
  EXPECT_FALSE(IsSameFile(file, other));
  EXPECT_FALSE(MayBeSameFile(file, other));

  // A copy has the same bytes but is another file.
  fs::copy_file(Path("bodies of the day.txt"), Path("copy.txt"));
  EXPECT_FALSE(IsSameFile(file, TargetOf(Path("copy.txt"))));

  const FileTarget missing = TargetOf(Path("missing.txt"));
  EXPECT_FALSE(missing.is_file);
  EXPECT_FALSE(IsSameFile(file, missing));
  EXPECT_FALSE(MayBeSameFile(file, missing));
  EXPECT_FALSE(IsSameFile(missing, missing));
}

// A file that cannot be identified may still be the other one: writing over
// it must be careful, but it is never taken as known to be the same.
TEST(FileTargets, AnUnidentifiedFileMayBeAnyFileButIsKnownToBeNone) {
  const FileTarget known{true, FileIdentity{7, 42}};
  const FileTarget unknown{true, std::nullopt};
  const FileTarget pipe{};
  EXPECT_TRUE(MayBeSameFile(known, unknown));
  EXPECT_TRUE(MayBeSameFile(unknown, unknown));
  EXPECT_FALSE(MayBeSameFile(known, pipe));
  EXPECT_FALSE(IsSameFile(known, unknown));
  EXPECT_FALSE(IsSameFile(unknown, unknown));
  EXPECT_FALSE(IsSameFile(known, FileTarget{true, FileIdentity{8, 42}}));
  EXPECT_TRUE(IsSameFile(known, FileTarget{true, FileIdentity{7, 42}}));
}

#ifdef _WIN32
// The short name of a long file name in a long folder name: every part of
// the path is spelled differently, and it is still the one file.
TEST_F(FileIdentityTest, AShortNameIsTheSameFile) {
  const std::string file = fs::absolute(Path("bodies of the day.txt")).string();
  char short_name[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameA(file.c_str(), short_name, MAX_PATH), 0u);
  if (lstrcmpiA(short_name, file.c_str()) == 0) GTEST_SKIP() << "this volume makes no 8.3 names";
  EXPECT_NE(std::string(short_name).find('~'), std::string::npos) << short_name;
  EXPECT_TRUE(IsSameFile(TargetOf(file), TargetOf(short_name))) << short_name;
  EXPECT_FALSE(IsSameFile(TargetOf(Path("other.txt")), TargetOf(short_name)));
}
#endif

}  // namespace
}  // namespace corvane
