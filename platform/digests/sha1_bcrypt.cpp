// SHA-1 through the system's BCrypt provider (bcrypt.dll, loaded from the
// system folder: bcrypt_algorithm.h). BCryptHash digests in one call on
// Windows 10 and later; older systems, which lack it, get a hash object per
// digest instead.
#include <string>

#include "bcrypt_algorithm.h"
#include "sha1.h"

namespace corvane {
namespace {

void Fail(const std::string& reason) { throw Sha1Error(reason); }

// The provider, opened once for the whole run and shared by all threads.
const BCryptAlgorithm& Algorithm() {
  static const BCryptAlgorithm algorithm(BCRYPT_SHA1_ALGORITHM, &Fail);
  return algorithm;
}

PUCHAR Input(std::span<const std::uint8_t> bytes) { return const_cast<PUCHAR>(bytes.data()); }

}  // namespace

Sha1Digest Sha1WithHashObject(std::span<const std::uint8_t> bytes) {
  const BCryptAlgorithm& algorithm = Algorithm();
  std::string object(algorithm.object_size(), '\0');
  BCRYPT_HASH_HANDLE hash = nullptr;
  const BCryptFunctions& api = algorithm.api();
  algorithm.Check("BCryptCreateHash",
                  api.create_hash(algorithm.handle(), &hash, reinterpret_cast<PUCHAR>(object.data()),
                                  static_cast<ULONG>(object.size()), nullptr, 0, 0));
  Sha1Digest digest{};
  NTSTATUS status = api.hash_data(hash, Input(bytes), static_cast<ULONG>(bytes.size()), 0);
  if (BCRYPT_SUCCESS(status)) status = api.finish_hash(hash, digest.data(), digest.size(), 0);
  api.destroy_hash(hash);
  algorithm.Check("BCryptHashData", status);
  return digest;
}

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  const BCryptAlgorithm& algorithm = Algorithm();
  if (algorithm.api().hash == nullptr) return Sha1WithHashObject(bytes);
  Sha1Digest digest{};
  algorithm.Check("BCryptHash", algorithm.api().hash(algorithm.handle(), nullptr, 0, Input(bytes),
                                                     static_cast<ULONG>(bytes.size()), digest.data(), digest.size()));
  return digest;
}

}  // namespace corvane
