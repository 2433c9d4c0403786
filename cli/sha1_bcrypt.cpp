// SHA-1 through the system's BCrypt provider (bcrypt.dll). BCryptHash digests
// in one call on Windows 10 and later; it is looked up at run time, so that
// the program still starts on older systems, which get a hash object per
// digest instead.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <string>

#include "io_error.h"
#include "sha1.h"

namespace corvane::cli {
namespace {

using BCryptHashFunction = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, PUCHAR, ULONG, PUCHAR, ULONG);

[[noreturn]] void Fail(const char* call, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(status));
  throw IoError("SHA-1", std::string(call) + " failed with status 0x" + code);
}

void Check(const char* call, NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) Fail(call, status);
}

// The provider, opened once for the whole run and shared by all threads.
class Provider {
 public:
  Provider() {
    Check("BCryptOpenAlgorithmProvider", BCryptOpenAlgorithmProvider(&algorithm_, BCRYPT_SHA1_ALGORITHM, nullptr, 0));
    DWORD size = 0;
    ULONG written = 0;
    Check("BCryptGetProperty", BCryptGetProperty(algorithm_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&size),
                                                 sizeof size, &written, 0));
    object_size_ = size;
    if (const HMODULE module = GetModuleHandleW(L"bcrypt.dll")) {
      hash_ = reinterpret_cast<BCryptHashFunction>(reinterpret_cast<void*>(GetProcAddress(module, "BCryptHash")));
    }
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  ~Provider() { BCryptCloseAlgorithmProvider(algorithm_, 0); }

  static const Provider& Get() {
    static const Provider provider;
    return provider;
  }

  BCRYPT_ALG_HANDLE algorithm() const { return algorithm_; }
  DWORD object_size() const { return object_size_; }
  BCryptHashFunction hash() const { return hash_; }

 private:
  BCRYPT_ALG_HANDLE algorithm_ = nullptr;
  DWORD object_size_ = 0;
  BCryptHashFunction hash_ = nullptr;
};

PUCHAR Input(std::span<const std::uint8_t> bytes) { return const_cast<PUCHAR>(bytes.data()); }

}  // namespace

Sha1Digest Sha1WithHashObject(std::span<const std::uint8_t> bytes) {
  const Provider& provider = Provider::Get();
  std::string object(provider.object_size(), '\0');
  BCRYPT_HASH_HANDLE hash = nullptr;
  Check("BCryptCreateHash", BCryptCreateHash(provider.algorithm(), &hash, reinterpret_cast<PUCHAR>(object.data()),
                                             static_cast<ULONG>(object.size()), nullptr, 0, 0));
  Sha1Digest digest{};
  NTSTATUS status = BCryptHashData(hash, Input(bytes), static_cast<ULONG>(bytes.size()), 0);
  if (BCRYPT_SUCCESS(status)) status = BCryptFinishHash(hash, digest.data(), digest.size(), 0);
  BCryptDestroyHash(hash);
  Check("BCryptHashData", status);
  return digest;
}

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  const Provider& provider = Provider::Get();
  if (provider.hash() == nullptr) return Sha1WithHashObject(bytes);
  Sha1Digest digest{};
  Check("BCryptHash", provider.hash()(provider.algorithm(), nullptr, 0, Input(bytes), static_cast<ULONG>(bytes.size()),
                                      digest.data(), digest.size()));
  return digest;
}

}  // namespace corvane::cli
