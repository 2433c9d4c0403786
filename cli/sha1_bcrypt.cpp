// SHA-1 through the system's BCrypt provider (bcrypt.dll). bcrypt.dll is not
// among the DLLs that Windows always takes from the system folder, so it is
// not imported by name but loaded from the system folder at run time, with
// each of its functions. BCryptHash digests in one call on Windows 10 and
// later; older systems, which lack it, get a hash object per digest instead.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <string>

#include "io_error.h"
#include "sha1.h"
#include "system_library.h"

namespace corvane::cli {
namespace {

[[noreturn]] void Fail(const char* call, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(status));
  throw IoError("SHA-1", std::string(call) + " failed with status 0x" + code);
}

void Check(const char* call, NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) Fail(call, status);
}

// The functions of bcrypt.dll that the digests use.
struct BCrypt {
  decltype(&BCryptOpenAlgorithmProvider) open_algorithm_provider;
  decltype(&BCryptGetProperty) get_property;
  decltype(&BCryptCloseAlgorithmProvider) close_algorithm_provider;
  decltype(&BCryptCreateHash) create_hash;
  decltype(&BCryptHashData) hash_data;
  decltype(&BCryptFinishHash) finish_hash;
  decltype(&BCryptDestroyHash) destroy_hash;
  decltype(&BCryptHash) hash;  // Windows 10 and later; null before

  static BCrypt Load() {
    const HMODULE module = LoadSystemLibrary(L"bcrypt.dll");
    if (module == nullptr) {
      throw IoError("SHA-1", "bcrypt.dll could not be loaded from the system folder (error " +
                                 std::to_string(GetLastError()) + ")");
    }
    const auto function = [module]<typename F>(F& to, const char* name) {
      to = SystemFunction<F>(module, name);
      if (to == nullptr) throw IoError("SHA-1", std::string("bcrypt.dll has no ") + name);
    };
    BCrypt api{};
    function(api.open_algorithm_provider, "BCryptOpenAlgorithmProvider");
    function(api.get_property, "BCryptGetProperty");
    function(api.close_algorithm_provider, "BCryptCloseAlgorithmProvider");
    function(api.create_hash, "BCryptCreateHash");
    function(api.hash_data, "BCryptHashData");
    function(api.finish_hash, "BCryptFinishHash");
    function(api.destroy_hash, "BCryptDestroyHash");
    api.hash = SystemFunction<decltype(&BCryptHash)>(module, "BCryptHash");
    return api;
  }
};

// bcrypt.dll and the provider, opened once for the whole run and shared by
// all threads.
class Provider {
 public:
  Provider() : api_(BCrypt::Load()) {
    Check("BCryptOpenAlgorithmProvider", api_.open_algorithm_provider(&algorithm_, BCRYPT_SHA1_ALGORITHM, nullptr, 0));
    DWORD size = 0;
    ULONG written = 0;
    Check("BCryptGetProperty", api_.get_property(algorithm_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&size),
                                                 sizeof size, &written, 0));
    object_size_ = size;
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  ~Provider() { api_.close_algorithm_provider(algorithm_, 0); }

  static const Provider& Get() {
    static const Provider provider;
    return provider;
  }

  const BCrypt& api() const { return api_; }
  BCRYPT_ALG_HANDLE algorithm() const { return algorithm_; }
  DWORD object_size() const { return object_size_; }

 private:
  BCrypt api_;
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  DWORD object_size_ = 0;
};

PUCHAR Input(std::span<const std::uint8_t> bytes) { return const_cast<PUCHAR>(bytes.data()); }

}  // namespace

Sha1Digest Sha1WithHashObject(std::span<const std::uint8_t> bytes) {
  const Provider& provider = Provider::Get();
  std::string object(provider.object_size(), '\0');
  BCRYPT_HASH_HANDLE hash = nullptr;
  const BCrypt& api = provider.api();
  Check("BCryptCreateHash", api.create_hash(provider.algorithm(), &hash, reinterpret_cast<PUCHAR>(object.data()),
                                            static_cast<ULONG>(object.size()), nullptr, 0, 0));
  Sha1Digest digest{};
  NTSTATUS status = api.hash_data(hash, Input(bytes), static_cast<ULONG>(bytes.size()), 0);
  if (BCRYPT_SUCCESS(status)) status = api.finish_hash(hash, digest.data(), digest.size(), 0);
  api.destroy_hash(hash);
  Check("BCryptHashData", status);
  return digest;
}

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  const Provider& provider = Provider::Get();
  if (provider.api().hash == nullptr) return Sha1WithHashObject(bytes);
  Sha1Digest digest{};
  Check("BCryptHash", provider.api().hash(provider.algorithm(), nullptr, 0, Input(bytes),
                                          static_cast<ULONG>(bytes.size()), digest.data(), digest.size()));
  return digest;
}

}  // namespace corvane::cli
