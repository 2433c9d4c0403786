// Serial advance. The serial counter (serial_counter.*), which the streaming
// generator uses, repeats these rules in its fast paths for speed: it
// advances bodies of upper-case digits in place, digit by digit, instead of
// calling AdvanceSerial. A change to the rules here must be made there too.
// The differential tests (engine/tests/differential_test.cpp) and the
// generate fuzz target compare the two; the advance fuzz target holds
// AdvanceSerial to references of its own.
#include "advance.h"

#include "big_int.h"
#include "characters.h"
#include "number_reading.h"

namespace corvane {
namespace {


// Number of "0" bytes at the start of a text of 2 bytes or more (all of
// them when the text is nothing but zeros); 0 for shorter texts, so that
// the text "0" keeps its zero as a digit.
std::size_t LeadingZeros(std::string_view text) {
  if (text.size() < 2) return 0;
  const std::size_t first = text.find_first_not_of('0');
  return first == std::string_view::npos ? text.size() : first;
}

std::string PadLeft(std::string digits, std::size_t width) {
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string AdvanceDecimal(std::string_view text, std::int32_t step) {
  const std::size_t z = LeadingZeros(text);
  const std::string_view body = text.substr(z);

  // A body that ends in a non-digit has no number to advance.
  if (!body.empty() && !IsDecimalDigit(body.back())) {
    return ReadsBelowZero(body) ? std::string(kAdvanceFailure) : std::string(text);
  }

  std::size_t run_start = body.size();
  while (run_start > 0 && IsDecimalDigit(body[run_start - 1])) --run_start;
  const std::string_view prefix = body.substr(0, run_start);
  const std::string_view run = body.substr(run_start);

  BigInt n = BigInt::FromDecimal(run);
  n.Add(step);
  if (n.IsNegative()) return std::string(kAdvanceFailure);

  const std::string d = n.ToDecimal();
  std::string new_body(prefix);
  new_body += step == 0 ? std::string(run) : PadLeft(d, run.size());
  if (ReadsBelowZero(new_body)) return std::string(kAdvanceFailure);

  // Without a prefix the text's own leading zeros take up any growth.
  if (prefix.empty() && step != 0) return PadLeft(d, text.size());
  return std::string(z, '0') + new_body;
}

// Digit value of a byte in radix 16: code - 48 below "A", code - 55 from
// "A" on; bytes of 128 or more count as code - 256.
constexpr std::int64_t HexDigitValue(unsigned char byte) {
  const int code = byte >= 128 ? byte - 256 : byte;
  return code < 'A' ? code - 48 : code - 55;
}

std::string AdvanceHex(std::string_view text, std::int32_t step) {
  const std::size_t z = LeadingZeros(text);
  // Letters count in upper case, but only single-byte ones: the trail byte
  // "a" of a double-byte character counts 97 - 55, not 10.
  BigInt n;
  for (const char c : UpperCaseLetters(text.substr(z))) n.ShiftInHex(HexDigitValue(static_cast<unsigned char>(c)));
  n.Add(step);
  if (n.IsNegative()) return std::string(kAdvanceFailure);

  // The last L bytes of z zeros followed by the hexadecimal form.
  std::string result(z, '0');
  result += n.ToHex();
  if (result.size() > text.size()) result.erase(0, result.size() - text.size());
  return result;
}

}  // namespace

std::string AdvanceSerial(std::string_view text, int radix, std::int32_t step) {
  // Any radix other than 16 is treated as decimal; callers pass 10 or 16.
  return radix == 16 ? AdvanceHex(text, step) : AdvanceDecimal(text, step);
}

}  // namespace corvane
