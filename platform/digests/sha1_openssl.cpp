// SHA-1 through OpenSSL's libcrypto.
#include <openssl/evp.h>

#include "libcrypto_library.h"
#include "sha1.h"

namespace corvane {

Sha1Digest Sha1(std::span<const std::uint8_t> bytes) {
  // Fetched once: looking the algorithm up for every digest costs more
  // than the digest of a few bytes.
  static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  Sha1Digest digest{};
  unsigned int size = 0;
  if (sha1 == nullptr || EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, sha1, nullptr) != 1 ||
      size != digest.size()) {
    throw Sha1Error(LibcryptoFailure());
  }
  return digest;
}

}  // namespace corvane
