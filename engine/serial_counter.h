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

  // The state of the in-place step of the last two digits, which a caller
  // may keep in registers over a run of entries (see StepPair).
  struct Cursor {
    int pair;  // value of the last two digits of the body: radix × d1 + d0
  };
  Cursor cursor() const { return {pair_}; }
  void set_cursor(const Cursor& c) {
    if (pair_step_ != 0) pair_ = c.pair;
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
    int step;              // the in-place step of the last two digits, 0 for none
    int low;               // the in-place step keeps low <= pair < high
    int high;
    const char* pair_chars;     // the two digit characters of each pair value
    const char* check_for_pair;  // the check character of each pair value

    // The common case of an advance: a step that carries nowhere beyond
    // the last two digits changes only those and the check character, and
    // only in the cursor. Returns false, leaving the cursor alone, when it
    // does not apply. With the rest of the body fixed, the check character
    // is a function of the pair, looked up when the entry is written.
    bool StepPair(Cursor& c) const {
      if (step == 0) return false;
      const int next = c.pair + step;
      if (next < low || next >= high) return false;
      c.pair = next;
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
        std::memcpy(p + body - 2, pair_chars + 2 * c.pair, 2);
        if (has_check) p[body] = check_for_pair[c.pair];
      }
      return p + size;
    }
  };

  View view() const {
    return {entry_.data(), entry_.size(), body_size_, has_check_, pair_step_, pair_low_, pair_high_,
            pair_chars_, check_for_pair_};
  }

  static constexpr std::size_t kCopyWidth = 32;
  static constexpr char kDigitChars[] = "0123456789ABCDEF";

  // Whether WriteBodyLines applies: a body of 14 digits only with its check
  // character, and the in-place step.
  bool writes_body_lines() const { return pair_step_ != 0 && body_size_ == kLineBody && has_check_; }

  // Writes up to `count` lines, stepping before each: the entry of a
  // 14-digit body and its check character, then CR LF. Runs of steps within
  // the last two digits are written in a tight loop, and a carry or borrow
  // into the two digits before them is taken between two runs. Stops early
  // where a step would carry beyond the last four digits, or would shorten a
  // radix-16 body, and leaves that step to Advance(). p has room for the
  // lines and kCopyWidth bytes more. Returns the lines written and moves p
  // past them. Needs writes_body_lines() and the cursor set.
  std::int64_t WriteBodyLines(char*& p, std::int64_t count);

  // Moves to the body that AdvanceSerial gives for the current one.
  void Advance() {
    Cursor c = cursor();
    if (view().StepPair(c)) {
      set_cursor(c);
    } else {
      AdvanceSlowly();
    }
  }

 private:
  static constexpr int kMaxPairs = 256;  // 16 × 16
  static constexpr std::size_t kLineBody = 14;

  // What digit d adds to the Luhn sum at a 0-based index.
  int Part(std::size_t index, int digit) const {
    return (*luhn_)[index & 1][static_cast<unsigned char>(kDigitChars[digit])];
  }
  // What the last two digits add to the Luhn sum for a pair value.
  int PairPart(int pair) const {
    return Part(body_size_ - 2, pair / radix_) + Part(body_size_ - 1, pair % radix_);
  }
  void Sync() const;             // writes the pair and check into the entry
  void PreparePairStep();        // the tables and bounds of the in-place step
  void BuildCheckTable();        // check_table_ for the current body size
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
  mutable std::string entry_;  // body and check; see pair_
  std::size_t body_size_ = 0;
  bool digits_only_ = false;  // body holds only the mode's upper-case digits
  mutable std::int64_t sum_ = 0;  // Luhn sum of the body while digits_only_
  bool has_check_ = false;    // the entry ends with a check character
  // The in-place step of the last two digits: step_ when it moves by less
  // than radix² (either sign) and the body is two or more digits only,
  // otherwise 0. While it is not 0, pair_ is the truth about the entry's
  // last two digits and check character, and the entry's buffer and sum_
  // may be behind on it.
  int pair_step_ = 0;
  int pair_ = 0;
  int pair_low_ = 0;
  int pair_high_ = 0;
  std::int64_t base_sum_ = 0;              // sum_ without the pair's part
  std::size_t table_for_ = 0;              // body size that check_table_ is for
  const char* pair_chars_ = nullptr;       // digit pairs of the radix
  const char* check_for_pair_ = nullptr;   // the row of check_table_ in force
  // The check character for each sum of the rest of the body modulo the
  // radix and each pair value.
  std::array<std::array<char, kMaxPairs>, 16> check_table_{};
  // The same with the pair's two digit characters in front and a CR
  // behind, four bytes as they stand in a line, in memory order: the last
  // four bytes of a line of a 14-byte body ahead of its LF.
  std::array<std::array<std::uint32_t, kMaxPairs>, 16> tail_table_{};
  const std::uint32_t* tail_for_pair_ = nullptr;  // the row of tail_table_ in force
  std::array<std::int8_t, 256> digit_value_{};  // upper-case digit values, -1 elsewhere
};

}  // namespace corvane
