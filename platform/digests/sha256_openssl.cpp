// SHA-256 through OpenSSL's libcrypto.
#include <openssl/evp.h>

#include "libcrypto_library.h"
#include "sha256.h"

namespace corvane {

struct Sha256::State {
  EVP_MD_CTX* context = nullptr;
  // Also runs when the constructor of Sha256 throws, since state_ is complete by then. A null
  // context is accepted.
  ~State() { EVP_MD_CTX_free(context); }
};

namespace {
[[noreturn]] void Fail() { throw Sha256Error(LibcryptoFailure()); }
}  // namespace

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->context = EVP_MD_CTX_new();
  // Without the library the context is null, and the test stops before EVP_DigestInit_ex.
  if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) Fail();
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()) != 1) Fail();
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  unsigned int size = 0;
  // A digest of another length than 32 bytes counts as a failure too.
  if (EVP_DigestFinal_ex(state_->context, digest.data(), &size) != 1 || size != digest.size()) Fail();
  return digest;
}

}  // namespace corvane
