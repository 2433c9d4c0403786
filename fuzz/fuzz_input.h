// Reading a fuzz input as a few parameters followed by free bytes, and the
// check that stops a target when two computations disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace corvane::fuzz {

// Takes parameter bytes from the front of the input; a missing byte reads 0,
// so every input, however short, decodes.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }

  // Four bytes, little-endian, as a two's-complement 32-bit integer.
  std::int32_t Int32() {
    std::uint32_t v = 0;
    for (int shift = 0; shift < 32; shift += 8) v |= std::uint32_t{Byte()} << shift;
    return static_cast<std::int32_t>(v);
  }

  // A value from `low` to `high` taken from one byte (two when the range
  // needs them).
  std::int32_t InRange(std::int32_t low, std::int32_t high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    std::uint32_t v = Byte();
    if (span > 256) v |= std::uint32_t{Byte()} << 8;
    return low + static_cast<std::int32_t>(v % span);
  }

  // Everything not taken yet.
  std::string_view Rest() const { return bytes_; }

 private:
  std::string_view bytes_;
};

// Prints what disagreed and aborts, which libFuzzer reports as a crash and
// saves the input.
[[noreturn]] inline void Mismatch(const char* what, std::string_view got, std::string_view want) {
  std::fprintf(stderr, "MISMATCH: %s\n  got  (%zu bytes): ", what, got.size());
  for (const char c : got) std::fprintf(stderr, "%02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n  want (%zu bytes): ", want.size());
  for (const char c : want) std::fprintf(stderr, "%02X", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

inline void ExpectEqual(const char* what, std::string_view got, std::string_view want) {
  if (got != want) Mismatch(what, got, want);
}

inline void Expect(const char* what, bool holds) {
  if (!holds) Mismatch(what, "false", "true");
}

}  // namespace corvane::fuzz
