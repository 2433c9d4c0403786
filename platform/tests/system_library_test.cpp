// System DLLs come from the system folder even where a DLL of the same name
// stands beside the program; and a program that links the start hook searches
// the system folder alone for every DLL it loads by name.
//
// Stand-ins (stand-in-dll/) are planted beside this test program; each leaves
// "<its path>.loaded" when it is loaded. Wine takes its builtin DLL in place
// of a file of a system DLL's name unless told otherwise, so the test runs
// with WINEDLLOVERRIDES=uxtheme,bcrypt=n,b: native DLLs first, as on
// Windows, which has nothing else, and the search order decides.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <string>

#include "system_library.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

fs::path ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(module, path.data(), MAX_PATH));
  return path;
}

fs::path SystemFolder() {
  wchar_t folder[MAX_PATH];
  return std::wstring(folder, GetSystemDirectoryW(folder, MAX_PATH));
}

bool SameFolder(const fs::path& a, const fs::path& b) {
  return _wcsicmp(a.lexically_normal().c_str(), b.lexically_normal().c_str()) == 0;
}

// The folder of this program, where the stand-ins are planted for the whole
// run and removed afterwards with their markers.
const fs::path& ProgramFolder() {
  static const fs::path folder = ModulePath(nullptr).parent_path();
  return folder;
}

fs::path Marker(const wchar_t* dll) { return ProgramFolder() / (std::wstring(dll) + L".loaded"); }

class PlantedDlls : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* source : {STAND_IN_UXTHEME, STAND_IN_BCRYPT, STAND_IN_PLANTED}) {
      const fs::path dll = ProgramFolder() / fs::path(source).filename();
      fs::remove(dll);
      fs::remove(dll.wstring() + L".loaded");
      fs::copy_file(source, dll);
    }
  }
  void TearDown() override {
    for (const wchar_t* dll : {L"UxTheme.dll", L"bcrypt.dll", L"corvane-planted.dll"}) {
      fs::remove(Marker(dll));
      // A stand-in that this process loaded stays in use until it ends; the
      // next run removes it.
      std::error_code ignored;
      fs::remove(ProgramFolder() / dll, ignored);
    }
  }
};
[[maybe_unused]] const auto* const kPlanted = ::testing::AddGlobalTestEnvironment(new PlantedDlls);

struct LoaderCase {
  const char* loader;
  HMODULE (*load)(const wchar_t*);
  const wchar_t* dll;      // planted beside this program
  const char* function;    // one the real DLL exports
};

// Each case takes a DLL that nothing has loaded yet (the loaders would return
// a module that is already loaded, wherever it came from).
const LoaderCase kLoaders[] = {
    {"LoadSystemLibrary", LoadSystemLibrary, L"UxTheme.dll", "SetWindowTheme"},
    {"LoadSystemLibraryByPath (Windows 7 without KB2533623)", LoadSystemLibraryByPath, L"bcrypt.dll",
     "BCryptOpenAlgorithmProvider"},
};

TEST(SystemLibrary, TakesTheSystemCopyAndNeverTheOneBesideTheProgram) {
  for (const LoaderCase& c : kLoaders) {
    SCOPED_TRACE(c.loader);
    ASSERT_EQ(GetModuleHandleW(c.dll), nullptr) << "loaded before the test";
    ASSERT_TRUE(fs::exists(ProgramFolder() / c.dll));

    const HMODULE module = c.load(c.dll);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_TRUE(SameFolder(ModulePath(module).parent_path(), SystemFolder())) << ModulePath(module);
    EXPECT_NE(SystemFunction<FARPROC>(module, c.function), nullptr);
    EXPECT_FALSE(fs::exists(Marker(c.dll))) << "the planted DLL ran";

    // The control: the planted stand-in, named by its path, runs and leaves
    // its marker, so the absence of the marker above means something.
    const HMODULE planted = LoadLibraryExW((ProgramFolder() / c.dll).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(planted, nullptr) << "error " << GetLastError();
    EXPECT_NE(planted, module);
    EXPECT_TRUE(fs::exists(Marker(c.dll)));
  }
}

TEST(SystemLibrary, ADllThatIsOnlyBesideTheProgramIsNotFound) {
  EXPECT_EQ(LoadSystemLibrary(L"corvane-planted.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadSystemLibraryByPath(L"corvane-planted.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(fs::exists(Marker(L"corvane-planted.dll")));
}

// This program links the start hook, as the programs do: from its start, a
// DLL named without a path is looked for in the system folder alone.
TEST(DllSearchAtStart, ADllBesideTheProgramIsNotFoundByName) {
  EXPECT_EQ(LoadLibraryW(L"corvane-planted.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(fs::exists(Marker(L"corvane-planted.dll")));

  // The control: asked for the program's folder, the loader finds it there.
  EXPECT_NE(LoadLibraryExW(L"corvane-planted.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR), nullptr);
  EXPECT_TRUE(fs::exists(Marker(L"corvane-planted.dll")));
}

}  // namespace
}  // namespace corvane
