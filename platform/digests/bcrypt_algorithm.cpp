// See bcrypt_algorithm.h.
#include "bcrypt_algorithm.h"

#include <cstdio>

#include "system_library.h"

namespace corvane {

BCryptAlgorithm::BCryptAlgorithm(const wchar_t* algorithm, Failure fail) : fail_(fail) {
  const HMODULE module = LoadSystemLibrary(L"bcrypt.dll");
  if (module == nullptr) {
    fail_("bcrypt.dll could not be loaded from the system folder (error " + std::to_string(GetLastError()) + ")");
  }
  // F is deduced from the field, so each pointer gets the type of the function it is stored for. A
  // missing function ends the construction, as fail_ throws.
  const auto function = [this, module]<typename F>(F& to, const char* name) {
    to = SystemFunction<F>(module, name);
    if (to == nullptr) fail_(std::string("bcrypt.dll has no ") + name);
  };
  function(api_.open_algorithm_provider, "BCryptOpenAlgorithmProvider");
  function(api_.get_property, "BCryptGetProperty");
  function(api_.close_algorithm_provider, "BCryptCloseAlgorithmProvider");
  function(api_.create_hash, "BCryptCreateHash");
  function(api_.hash_data, "BCryptHashData");
  function(api_.finish_hash, "BCryptFinishHash");
  function(api_.destroy_hash, "BCryptDestroyHash");
  // Not passed to the lambda, because a null here is no failure: callers test it and use a hash
  // object instead.
  api_.hash = SystemFunction<decltype(&BCryptHash)>(module, "BCryptHash");

  // The provider must be open before its object length can be asked for.
  Check("BCryptOpenAlgorithmProvider", api_.open_algorithm_provider(&handle_, algorithm, nullptr, 0));
  DWORD size = 0;
  ULONG written = 0;
  Check("BCryptGetProperty",
        api_.get_property(handle_, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&size), sizeof size, &written, 0));
  object_size_ = size;
}

BCryptAlgorithm::~BCryptAlgorithm() {
  if (handle_ != nullptr) api_.close_algorithm_provider(handle_, 0);
}

void BCryptAlgorithm::Check(const char* call, NTSTATUS status) const {
  // BCRYPT_SUCCESS accepts any status that is not negative, so informational codes pass too.
  if (BCRYPT_SUCCESS(status)) return;
  char code[16];
  // Eight hex digits and the terminator take 9 of the 16 bytes; a status of 0xC0000022 gives
  // "C0000022".
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(status));
  fail_(std::string(call) + " failed with status 0x" + code);
}

}  // namespace corvane
