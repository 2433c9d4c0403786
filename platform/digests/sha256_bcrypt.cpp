// SHA-256 through the system's BCrypt provider (bcrypt.dll, loaded from the
// system folder at the first digest: bcrypt_algorithm.h), with a hash object
// per digest.
#include <string>

#include "bcrypt_algorithm.h"
#include "sha256.h"

namespace corvane {
namespace {

void Fail(const std::string& reason) { throw Sha256Error(reason); }

// The provider, opened once for the whole run and shared by all threads.
const BCryptAlgorithm& Algorithm() {
  static const BCryptAlgorithm algorithm(BCRYPT_SHA256_ALGORITHM, &Fail);
  return algorithm;
}

}  // namespace

struct Sha256::State {
  const BCryptAlgorithm* algorithm = nullptr;
  std::string object;  // the memory of the hash object, which the provider does not own
  BCRYPT_HASH_HANDLE hash = nullptr;
  ~State() {
    if (hash != nullptr) algorithm->api().destroy_hash(hash);
  }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  state_->algorithm = &Algorithm();
  const BCryptAlgorithm& algorithm = *state_->algorithm;
  state_->object.assign(algorithm.object_size(), '\0');
  algorithm.Check(
      "BCryptCreateHash",
      algorithm.api().create_hash(algorithm.handle(), &state_->hash, reinterpret_cast<PUCHAR>(state_->object.data()),
                                  static_cast<ULONG>(state_->object.size()), nullptr, 0, 0));
}

Sha256::~Sha256() = default;

void Sha256::Update(std::string_view bytes) {
  // BCryptHashData takes at most 4 GiB - 1 bytes a call.
  constexpr std::size_t kMostAtOnce = 1u << 30;
  while (!bytes.empty()) {
    const std::string_view piece = bytes.substr(0, kMostAtOnce);
    state_->algorithm->Check(
        "BCryptHashData",
        state_->algorithm->api().hash_data(state_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                                           static_cast<ULONG>(piece.size()), 0));
    bytes.remove_prefix(piece.size());
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  state_->algorithm->Check("BCryptFinishHash",
                           state_->algorithm->api().finish_hash(state_->hash, digest.data(), digest.size(), 0));
  return digest;
}

}  // namespace corvane
