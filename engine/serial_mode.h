// The two kinds of identifier: IMEI (decimal) and MEID (hexadecimal).
#pragma once

#include <string_view>

namespace corvane {

enum class SerialMode { Imei, Meid };

// 10 for Imei, 16 for Meid.
constexpr int RadixOf(SerialMode mode) { return mode == SerialMode::Imei ? 10 : 16; }

// "0123456789" for Imei, "0123456789ABCDEF" for Meid.
constexpr std::string_view AlphabetOf(SerialMode mode) {
  return std::string_view("0123456789ABCDEF", static_cast<std::size_t>(RadixOf(mode)));
}

}  // namespace corvane
