// SHA-1 digests from the platform's own library: OpenSSL's libcrypto on
// Linux (sha1_openssl.cpp), the system's BCrypt provider on Windows
// (sha1_bcrypt.cpp). Errors of the library throw Sha1Error, whose what() is
// "SHA-1: reason".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

class Sha1Error : public std::runtime_error {
 public:
  explicit Sha1Error(std::string_view reason) : std::runtime_error("SHA-1: " + std::string(reason)) {}
};

using Sha1Digest = std::array<std::uint8_t, 20>;

// The SHA-1 digest of `bytes`; safe to call from several threads.
Sha1Digest Sha1(std::span<const std::uint8_t> bytes);

#ifdef _WIN32
// The same through a hash object of the provider, as Sha1 does on systems
// older than Windows 10, which have no BCryptHash.
Sha1Digest Sha1WithHashObject(std::span<const std::uint8_t> bytes);
#endif

}  // namespace corvane
