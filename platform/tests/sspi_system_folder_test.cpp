// The SSPI functions that libpq calls load secur32.dll from the system folder
// at the first call, never the secur32.dll planted beside this program (a
// stand-in that leaves "secur32.dll.loaded" when it runs and answers every
// call with SEC_E_UNSUPPORTED_FUNCTION), and pass each call on.
// Wine takes its builtin secur32.dll in place of a planted one unless told
// otherwise: the test runs with WINEDLLOVERRIDES=secur32=n,b.
#define SECURITY_WIN32
#define _NO_KSECDD_IMPORT_
#include <windows.h>
#include <security.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "system_library.h"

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

const fs::path& ProgramFolder() {
  static const fs::path folder = ModulePath(nullptr).parent_path();
  return folder;
}

fs::path Planted() { return ProgramFolder() / L"secur32.dll"; }
fs::path Marker() { return ProgramFolder() / L"secur32.dll.loaded"; }

class PlantedSecur32 : public ::testing::Environment {
 public:
  void SetUp() override {
    std::error_code ignored;
    fs::remove(Planted(), ignored);
    fs::remove(Marker(), ignored);
    fs::copy_file(STAND_IN_SECUR32, Planted());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove(Marker(), ignored);
    fs::remove(Planted(), ignored);
  }
};
[[maybe_unused]] const auto* const kPlanted = ::testing::AddGlobalTestEnvironment(new PlantedSecur32);

// The first test of the program: nothing has called SSPI yet.
TEST(SspiSystemFolder, LoadsSecur32FromTheSystemFolderAtTheFirstCall) {
  ASSERT_TRUE(fs::exists(Planted()));
  EXPECT_EQ(GetModuleHandleW(L"secur32.dll"), nullptr) << "loaded before the first call";

  CredHandle credential;
  TimeStamp expiry;
  char package[] = "Corvane-no-such-package";
  EXPECT_EQ(AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, nullptr, nullptr, nullptr,
                                      &credential, &expiry),
            SEC_E_SECPKG_NOT_FOUND);

  const HMODULE secur32 = GetModuleHandleW(L"secur32.dll");
  ASSERT_NE(secur32, nullptr);
  EXPECT_EQ(_wcsicmp(ModulePath(secur32).parent_path().lexically_normal().c_str(),
                     SystemFolder().lexically_normal().c_str()),
            0)
      << ModulePath(secur32);
  EXPECT_FALSE(fs::exists(Marker())) << "the planted secur32.dll ran";
}

// Each function answers as the system's own does, for calls that fail
// without side effects: not with SEC_E_INTERNAL_ERROR, which stands for a
// secur32.dll or a function that could not be loaded, nor with the
// stand-in's SEC_E_UNSUPPORTED_FUNCTION.
TEST(SspiSystemFolder, PassesEachCallOnToTheSystemDll) {
  const HMODULE secur32 = corvane::LoadSystemLibrary(L"secur32.dll");
  ASSERT_NE(secur32, nullptr);
  char package[] = "Corvane-no-such-package";
  char target[] = "postgres/ledger.example";
  struct Case {
    const char* function;
    std::function<SECURITY_STATUS()> ours;
    std::function<SECURITY_STATUS()> system;
  };
  CredHandle invalid_credential{0, 0};
  CtxtHandle invalid_context{0, 0};
  CtxtHandle new_context;
  TimeStamp expiry;
  unsigned long attributes = 0;
  const Case cases[] = {
      {"AcquireCredentialsHandleA",
       [&] {
         CredHandle credential;
         return AcquireCredentialsHandleA(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, nullptr, nullptr,
                                          nullptr, &credential, &expiry);
       },
       [&] {
         CredHandle credential;
         return corvane::SystemFunction<decltype(&AcquireCredentialsHandleA)>(secur32, "AcquireCredentialsHandleA")(
             nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, nullptr, nullptr, nullptr, &credential, &expiry);
       }},
      {"InitializeSecurityContextA",
       [&] {
         return InitializeSecurityContextA(&invalid_credential, nullptr, target, 0, 0, SECURITY_NETWORK_DREP,
                                           nullptr, 0, &new_context, nullptr, &attributes, &expiry);
       },
       [&] {
         return corvane::SystemFunction<decltype(&InitializeSecurityContextA)>(secur32, "InitializeSecurityContextA")(
             &invalid_credential, nullptr, target, 0, 0, SECURITY_NETWORK_DREP, nullptr, 0, &new_context, nullptr,
             &attributes, &expiry);
       }},
      {"FreeCredentialsHandle", [&] { return FreeCredentialsHandle(&invalid_credential); },
       [&] {
         return corvane::SystemFunction<decltype(&FreeCredentialsHandle)>(secur32, "FreeCredentialsHandle")(
             &invalid_credential);
       }},
      {"DeleteSecurityContext", [&] { return DeleteSecurityContext(&invalid_context); },
       [&] {
         return corvane::SystemFunction<decltype(&DeleteSecurityContext)>(secur32, "DeleteSecurityContext")(
             &invalid_context);
       }},
      {"FreeContextBuffer", [&] { return FreeContextBuffer(nullptr); },
       [&] {
         return corvane::SystemFunction<decltype(&FreeContextBuffer)>(secur32, "FreeContextBuffer")(nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    ASSERT_NE(GetProcAddress(secur32, c.function), nullptr);
    const SECURITY_STATUS ours = c.ours();
    EXPECT_EQ(ours, c.system());
    EXPECT_NE(ours, SEC_E_UNSUPPORTED_FUNCTION);
    EXPECT_NE(ours, SEC_E_INTERNAL_ERROR);
  }
  EXPECT_FALSE(fs::exists(Marker())) << "the planted secur32.dll ran";
}

}  // namespace
