// A hash algorithm of the system's BCrypt provider (bcrypt.dll), shared by
// the digests that the programs make on Windows (SHA-1, SHA-256). bcrypt.dll
// is not among the DLLs that Windows always takes from the system folder, so
// it is not imported by name but loaded from the system folder at run time,
// with each of its functions.
#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <bcrypt.h>

#include <string>

namespace corvane {

// The functions of bcrypt.dll that a digest uses.
struct BCryptFunctions {
  decltype(&BCryptOpenAlgorithmProvider) open_algorithm_provider;
  decltype(&BCryptGetProperty) get_property;
  decltype(&BCryptCloseAlgorithmProvider) close_algorithm_provider;
  decltype(&BCryptCreateHash) create_hash;
  decltype(&BCryptHashData) hash_data;
  decltype(&BCryptFinishHash) finish_hash;
  decltype(&BCryptDestroyHash) destroy_hash;
  decltype(&BCryptHash) hash;  // Windows 10 and later; null before
};

// The provider of one algorithm, opened once and shared by all threads (a
// provider handle may be used by several at once). Every failure goes to
// `fail`, which throws the digest's own error.
class BCryptAlgorithm {
 public:
  using Failure = void (*)(const std::string& reason);

  BCryptAlgorithm(const wchar_t* algorithm, Failure fail);
  BCryptAlgorithm(const BCryptAlgorithm&) = delete;
  BCryptAlgorithm& operator=(const BCryptAlgorithm&) = delete;
  ~BCryptAlgorithm();

  const BCryptFunctions& api() const { return api_; }
  BCRYPT_ALG_HANDLE handle() const { return handle_; }
  // The memory that a hash object of the algorithm needs.
  DWORD object_size() const { return object_size_; }

  // Fails, naming `call` and its status, unless `status` is a success.
  void Check(const char* call, NTSTATUS status) const;

 private:
  Failure fail_;
  BCryptFunctions api_{};
  BCRYPT_ALG_HANDLE handle_ = nullptr;
  DWORD object_size_ = 0;
};

}  // namespace corvane
