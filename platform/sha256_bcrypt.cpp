// SHA-256 through the system's BCrypt provider (bcrypt.dll), with a hash
// object per digest. bcrypt.dll is not among the DLLs that Windows always
// takes from the system folder, so it is not imported by name but loaded
// from the system folder at the first digest, with each of its functions.
#include <windows.h>

#include <bcrypt.h>

#include <cstdio>
#include <string>

#include "sha256.h"
#include "system_library.h"

namespace corvane {
namespace {

[[noreturn]] void Fail(const char* call, NTSTATUS status) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(status));
  throw Sha256Error(std::string(call) + " failed with status 0x" + code);
}

void Check(const char* call, NTSTATUS status) {
  if (!BCRYPT_SUCCESS(status)) Fail(call, status);
}

// The functions of bcrypt.dll that a digest uses.
struct BCrypt {
  decltype(&BCryptOpenAlgorithmProvider) open_algorithm_provider;
  decltype(&BCryptGetProperty) get_property;
  decltype(&BCryptCloseAlgorithmProvider) close_algorithm_provider;
  decltype(&BCryptCreateHash) create_hash;
  decltype(&BCryptHashData) hash_data;
  decltype(&BCryptFinishHash) finish_hash;
  decltype(&BCryptDestroyHash) destroy_hash;

  static BCrypt Load() {
    const HMODULE module = LoadSystemLibrary(L"bcrypt.dll");
    if (module == nullptr) {
      throw Sha256Error("bcrypt.dll could not be loaded from the system folder (error " +
                        std::to_string(GetLastError()) + ")");
    }
    const auto function = [module]<typename F>(F& to, const char* name) {
      to = SystemFunction<F>(module, name);
      if (to == nullptr) throw Sha256Error(std::string("bcrypt.dll has no ") + name);
    };
    BCrypt api{};
    function(api.open_algorithm_provider, "BCryptOpenAlgorithmProvider");
    function(api.get_property, "BCryptGetProperty");
    function(api.close_algorithm_provider, "BCryptCloseAlgorithmProvider");
    function(api.create_hash, "BCryptCreateHash");
    function(api.hash_data, "BCryptHashData");
    function(api.finish_hash, "BCryptFinishHash");
    function(api.destroy_hash, "BCryptDestroyHash");
    return api;
  }
};

// bcrypt.dll and the provider, opened once for the whole run and shared by
// all threads (a provider handle may be used by several at once).
class Provider {
 public:
  Provider() : api_(BCrypt::Load()) {
    Check("BCryptOpenAlgorithmProvider",
          api_.open_algorithm_provider(&algorithm_, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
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

}  // namespace

struct Sha256::State {
  const Provider* provider = nullptr;
  std::string object;  // the memory of the hash object, which the provider does not own
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    if (hash != nullptr) provider->api().destroy_hash(hash);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->provider = &Provider::Get();
  const Provider& provider = *state_->provider;
  state_->object.assign(provider.object_size(), '\0');
  Check("BCryptCreateHash",
        provider.api().create_hash(provider.algorithm(), &state_->hash, reinterpret_cast<PUCHAR>(state_->object.data()),
                                   static_cast<ULONG>(state_->object.size()), nullptr, 0, 0));
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  // BCryptHashData takes at most 4 GiB - 1 bytes a call.
  constexpr std::size_t kMostAtOnce = 1u << 30;
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kMostAtOnce);
    Check("BCryptHashData",
          state_->provider->api().hash_data(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                                            static_cast<ULONG>(piece.size()), 0));
    bytes.remove_prefix(piece.size());
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  Check("BCryptFinishHash", state_->provider->api().finish_hash(state_->hash, digest.data(), digest.size(), 0));
  return digest;
}

}  // namespace corvane
