// The check of the start field: every byte must belong to the alphabet of
// the current mode; a body that passes shows its check character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane::app {

// The 0-based index of the first byte of `text` that is not in the mode's
// alphabet, compared byte for byte (so "a" is not a MEID digit here, and a
// double-byte character always stops the check), or nothing.
//
//   FirstByteOutside("3514-", SerialMode::Imei) == 4
//   FirstByteOutside("A0", SerialMode::Imei) == 0
//   FirstByteOutside("A0", SerialMode::Meid) == std::nullopt
std::optional<std::size_t> FirstByteOutside(std::string_view text, SerialMode mode);

// The result of checking the start field.
struct StartFieldCheck {
  bool passed;             // every byte was in the alphabet
  std::string check_char;  // what the check field shows when passed
};

//   CheckStartField("35145805000001", SerialMode::Imei) == {true, "2"}
//   CheckStartField("3514580500000", SerialMode::Imei) == {true, ""}
//   CheckStartField("12AB", SerialMode::Imei) == {false, ""}
StartFieldCheck CheckStartField(std::string_view text, SerialMode mode);

}  // namespace corvane::app
