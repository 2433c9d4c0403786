// The running serial of a generate request: the current entry (body and
// check character) and the step to the next one. Equivalent to calling
// AdvanceSerial and ComputeCheckChar for every body, but a body made only of
// the mode's upper-case digits is advanced in place: the step is added digit
// by digit, only the digits that change are touched, and the Luhn sum is
// updated for just those. Everything else takes the general path.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "check_char.h"
#include "serial_mode.h"

namespace corvane {

class SerialCounter {
 public:
  SerialCounter(std::string_view start, SerialMode mode, std::int32_t step);

  // The current entry: the body followed by its check character, if any.
  std::string_view entry() const {
    Sync();
    return entry_;
  }
  std::string_view body() const { return entry().substr(0, body_size_); }
  std::size_t entry_size() const { return entry_.size(); }

  // The state of the in-place step of the last digit, which a caller may
  // keep in registers over a run of entries (see StepLastDigit).
  struct Cursor {
    int digit;  // value of the last digit of the body
  };
  Cursor cursor() const { return {last_digit_}; }
  void set_cursor(const Cursor& c) {
    if (last_digit_step_ != 0) last_digit_ = c.digit;
  }

  // What a writing loop needs of the counter, copied out so that the loop
  // can keep it in registers: the bytes it stores could otherwise alias
  // every member and force them to be read again for every entry. A view
  // stays valid until the next Advance().
  struct View {
    const char* data;      // the entry's buffer, at least kCopyWidth bytes
    std::size_t size;      // bytes of the entry
    std::size_t body;      // bytes of the body
    bool has_check;
    int step;              // the in-place step of the last digit, 0 for none
    int radix;
    const char* check_for_digit;  // the check character for each last digit

    // The common case of an advance: a step of one digit that carries
    // nowhere changes only the last digit and the check character, and
    // only in the cursor. Returns false, leaving the cursor alone, when it
    // does not apply. With the rest of the body fixed, the check character
    // is a function of the last digit, looked up when the entry is written.
    bool StepLastDigit(Cursor& c) const {
      if (step == 0) return false;
      const int new_digit = c.digit + step;
      if (new_digit < 0 || new_digit >= radix) return false;
      c.digit = new_digit;
      return true;
    }

    // Copies the entry, as the cursor has it, to p, which has room for the
    // entry and at least kCopyWidth bytes; returns the end of the entry.
    char* WriteEntry(char* p, const Cursor& c) const {
      // A fixed-size copy is much cheaper than a call for a short entry.
      // The buffer is only read here, so the copy never waits for a byte
      // just written into it.
      if (size <= kCopyWidth) {
        std::memcpy(p, data, kCopyWidth);
      } else {
        std::memcpy(p, data, size);
      }
      if (step != 0) {
        p[body - 1] = kDigitChars[c.digit];
        if (has_check) p[body] = check_for_digit[c.digit];
      }
      return p + size;
    }
  };

  View view() const {
    return {entry_.data(), entry_.size(), body_size_, has_check_, last_digit_step_, radix_,
            check_for_digit_};
  }

  static constexpr std::size_t kCopyWidth = 32;
  static constexpr char kDigitChars[] = "0123456789ABCDEF";

  // Moves to the body that AdvanceSerial gives for the current one.
  void Advance() {
    Cursor c = cursor();
    if (view().StepLastDigit(c)) {
      set_cursor(c);
    } else {
      AdvanceSlowly();
    }
  }

 private:

  // What digit d adds to the Luhn sum at a 0-based index.
  int Part(std::size_t index, int digit) const {
    return (*luhn_)[index & 1][static_cast<unsigned char>(kDigitChars[digit])];
  }
  void Sync() const;             // writes the last digit and check into the entry
  void PrepareLastDigitStep();   // the tables of the in-place step
  void AdvanceSlowly();
  void Reset(std::string body);  // takes the body as it is and rescans it
  template <int Radix>
  void AddInPlace();
  template <int Radix>
  void SubtractInPlace();
  void WriteCheckChar();

  SerialMode mode_;
  const LuhnTable* luhn_;  // the mode's check-character rule
  int radix_;
  std::int32_t step_;
  std::array<std::uint8_t, 40> step_digits_{};  // |step| in the radix, last digit first
  std::size_t step_length_ = 0;
  mutable std::string entry_;  // body and check; see last_digit_
  std::size_t body_size_ = 0;
  bool digits_only_ = false;  // body holds only the mode's upper-case digits
  mutable std::int64_t sum_ = 0;  // Luhn sum of the body while digits_only_
  bool has_check_ = false;    // the entry ends with a check character
  // The in-place step of the last digit: step_ when it is a single digit of
  // the radix (either sign) and the body is digits only, otherwise 0. While
  // it is not 0, last_digit_ is the truth about the entry's last digit and
  // check character, and the entry's buffer and sum_ may be behind on it.
  int last_digit_step_ = 0;
  int last_digit_ = 0;
  std::int64_t base_sum_ = 0;                    // sum_ without the last digit's part
  std::size_t contributions_for_ = 0;            // body size that last_contribution_ is for
  const char* check_for_digit_ = nullptr;        // the row of check_table_ in force
  std::array<std::array<char, 16>, 16> check_table_{};  // [rest of the sum mod radix][last digit]
  std::array<std::int8_t, 256> digit_value_{};   // upper-case digit values, -1 elsewhere
  std::array<int, 16> last_contribution_{};      // what each digit adds at the last position
};

}  // namespace corvane
