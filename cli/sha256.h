// SHA-256 of the bytes that a command writes, fed piece by piece, from the
// platform's own library: OpenSSL's libcrypto on Linux (sha256_openssl.cpp);
// on Windows the system's BCrypt provider is to fill the same interface.
// Errors of the library throw IoError naming "SHA-256".
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::cli {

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

}  // namespace corvane::cli
