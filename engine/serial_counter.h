// The running serial of a generate request: the current entry (body and
// check character) and the step to the next one. Equivalent to calling
// AdvanceSerial and ComputeCheckChar for every body, but a body made only of
// the mode's digits is advanced in place, touching only the digits that
// change and updating the Luhn sum for just those.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "serial_mode.h"

namespace corvane {

class SerialCounter {
 public:
  SerialCounter(std::string_view start, SerialMode mode, std::int32_t step);

  // The current entry: the body followed by its check character, if any.
  std::string_view entry() const { return entry_; }
  std::string_view body() const { return std::string_view(entry_).substr(0, body_size_); }

  // Moves to the body that AdvanceSerial gives for the current one.
  void Advance();

 private:
  void Reset(std::string body);      // sets the body through the general path
  bool AdvanceInPlace();             // false when the general path must run
  void AddToSum(std::size_t position, int old_digit, int new_digit);
  void WriteCheckChar();

  SerialMode mode_;
  int radix_;
  std::int32_t step_;
  std::string entry_;
  std::size_t body_size_ = 0;
  bool digits_only_ = false;  // body holds only the mode's upper-case digits
  std::uint64_t sum_ = 0;     // Luhn sum of the body while digits_only_
};

}  // namespace corvane
