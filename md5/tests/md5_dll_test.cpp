// Loads md5.dll with LoadLibrary, as programs written in any language do,
// and calls its exports through function pointers of their declared
// convention (stdcall in 32 bits).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "md5.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using InitFn = void(WINAPI*)(MD5_CTX*);
using UpdateFn = void(WINAPI*)(MD5_CTX*, const unsigned char*, unsigned int);
using FinalFn = void(WINAPI*)(unsigned char*, MD5_CTX*);
using StringFn = char*(WINAPI*)(const char*, unsigned int);

// Copies the pointer's bytes instead of casting between unrelated function pointer types; the
// assertion makes sure that both have the same size.
template <class Fn>
Fn As(FARPROC proc) {
  static_assert(sizeof(Fn) == sizeof(FARPROC));
  Fn fn;
  std::memcpy(&fn, &proc, sizeof fn);
  return fn;
}

// Loads the DLL before each test and releases it afterwards. Pointers from Export are valid only
// while module_ is loaded, so they must not outlive the test.
class Md5Dll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("md5.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed, error " << GetLastError();
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when module_ is still null.
    if (module_) FreeLibrary(module_);
  }

  // The export of that name, after checking that its ordinal gives the same.
  FARPROC Export(const char* name, WORD ordinal) {
    FARPROC by_name = GetProcAddress(module_, name);
    // MAKEINTRESOURCEA passes the ordinal in place of a name pointer. A failed check here does not
    // end the test, so the caller can receive null.
    FARPROC by_ordinal = GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
    EXPECT_NE(by_name, nullptr) << name;
    EXPECT_EQ(by_name, by_ordinal) << name << " and ordinal " << ordinal;
    return by_name;
  }

  HMODULE module_ = nullptr;
};

TEST_F(Md5Dll, ExportsByNameAndOrdinalAgree) {
  const struct { const char* name; WORD ordinal; } exports[] = {
      {"MD5Init", 1}, {"MD5Update", 2}, {"MD5Final", 3}, {"MDString", 4}};
  for (const auto& e : exports) Export(e.name, e.ordinal);
  // The exports end at ordinal 4, and the names must be undecorated: 32-bit stdcall would add an
  // underscore and the bytes of arguments, "@4" for the one pointer of MD5Init.
  EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(5)), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "_MD5Init@4"), nullptr);
  EXPECT_EQ(GetProcAddress(module_, "MD5Init@4"), nullptr);
}

TEST_F(Md5Dll, CallsGiveTheRfc1321Digests) {
  const auto init = As<InitFn>(Export("MD5Init", 1));
  const auto update = As<UpdateFn>(Export("MD5Update", 2));
  const auto final = As<FinalFn>(Export("MD5Final", 3));
  const auto md_string = As<StringFn>(Export("MDString", 4));
  // Stops before a null pointer is called, since Export only records a failure.
  ASSERT_TRUE(init && update && final && md_string);

  const struct { const char* input; const char* md5; } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    const auto len = static_cast<unsigned>(std::strlen(c.input));
    EXPECT_STREQ(md_string(c.input, len), c.md5);

    // Byte by byte, so that any stack imbalance of the calls adds up.
    MD5_CTX ctx;
    init(&ctx);
    for (unsigned i = 0; i < len; ++i) update(&ctx, reinterpret_cast<const unsigned char*>(c.input) + i, 1);
    unsigned char digest[16];
    final(digest, &ctx);
    std::string hex;
    for (unsigned char b : digest) {
      hex += "0123456789abcdef"[b >> 4];
      hex += "0123456789abcdef"[b & 15];
    }
    EXPECT_EQ(hex, c.md5) << '"' << c.input << '"';
  }
  // Compares addresses, not text: both calls must return the same static buffer, although their
  // digests differ.
  EXPECT_EQ(md_string("a", 1), md_string("b", 1));
}

// Looks up one string in the version block held by `info`. The value found points into that block,
// so it is copied into the returned string; an absent or empty one gives "<missing>".
std::string VersionString(const std::string& info, const char* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), key.c_str(), &value, &size) || size == 0) return "<missing>";
  return static_cast<const char*>(value);
}

TEST_F(Md5Dll, CarriesAVersionResource) {
  char path[MAX_PATH];
  // Asks for the path of the loaded module, so the resource read below belongs to the DLL under
  // test and not to another file of that name.
  ASSERT_GT(GetModuleFileNameA(module_, path, MAX_PATH), 0u);
  const DWORD size = GetFileVersionInfoSizeA(path, nullptr);
  ASSERT_GT(size, 0u);
  std::string info(size, '\0');
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

  EXPECT_EQ(VersionString(info, "ProductName"), "Corvane");
  EXPECT_EQ(VersionString(info, "OriginalFilename"), "md5.dll");
  EXPECT_EQ(VersionString(info, "FileVersion"), MD5_EXPECTED_VERSION);
  // The wording of the description is free; it only has to be present and not empty.
  EXPECT_NE(VersionString(info, "FileDescription"), "<missing>");
}

}  // namespace
