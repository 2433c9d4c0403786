// SHA-256 of the bytes that a program writes, fed piece by piece, from the
// platform's own library: OpenSSL's libcrypto on Linux (sha256_openssl.cpp),
// the system's BCrypt provider on Windows (sha256_bcrypt.cpp, bcrypt.dll
// loaded from the system folder). Errors of the library throw Sha256Error,
// whose what() is "SHA-256: reason".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

class Sha256Error : public std::runtime_error {
 public:
  explicit Sha256Error(std::string_view reason) : std::runtime_error("SHA-256: " + std::string(reason)) {}
};

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything given; the object is then used up.
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Lower-case hexadecimal, as sha256sum writes it.
std::string HexOf(const Sha256Digest& digest);

}  // namespace corvane
