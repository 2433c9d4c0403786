// Identifier bodies as 60-bit keys: the common bodies packed into numbers,
// every key mixed so that its bits spread evenly.
#pragma once

#include <cstdint>
#include <string_view>

#include "serial_mode.h"

namespace corvane::cli {

// Keys are numbers below 2^60: a 4-bit tag above a 56-bit value.
inline constexpr int kKeyBits = 60;
inline constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << kKeyBits) - 1;
inline constexpr int kKeyValueBits = 56;

// The tag of a body held in the caller's side table; its value is the
// body's number there.
inline constexpr std::uint64_t kSideTableTag = 0xF;

constexpr std::uint64_t TaggedKey(std::uint64_t tag, std::uint64_t value) { return tag << kKeyValueBits | value; }

// What PackedBody gives for a body that does not pack; no key is 0.
inline constexpr std::uint64_t kNotPacked = 0;

// The key of a body that packs into a number, or kNotPacked. IMEI: 14 to 16
// decimal digits (tags 1 to 3 by length, so that "01..." and "1..." differ).
// MEID: 14 hexadecimal digits, letters in either case (tag 1). Two bodies
// that pack are the same identity exactly when their keys are equal.
//
//   PackedBody("35145805000001", Imei) == TaggedKey(1, 35145805000001)
//   PackedBody("a0000000002329", Meid) == PackedBody("A0000000002329", Meid)
//   PackedBody("3514580500000x", Imei) == kNotPacked
std::uint64_t PackedBody(std::string_view body, SerialMode mode);

// A one-to-one mixing of the keys below 2^60 onto themselves: nearby keys
// (a range of serial numbers) land far apart, and every bit of the result
// depends on every bit of the key.
constexpr std::uint64_t MixKey(std::uint64_t key) {
  key = (key * 0x9E3779B97F4A7C15u) & kKeyMask;  // an odd factor: one-to-one modulo 2^60
  key ^= key >> 31;                               // a shift to the right stays below 2^60
  key = (key * 0xBF58476D1CE4E5B9u) & kKeyMask;
  key ^= key >> 29;
  return key;
}

}  // namespace corvane::cli
