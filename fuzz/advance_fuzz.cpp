// AdvanceSerial on any text, radix and step. Texts made only of the radix's
// digits are checked against digit-by-digit arithmetic, and every text in
// radix 16 against a reading of the body character by character (double-byte
// characters as two bytes of their own case); every text is held to the
// shape rules (prefix kept, width kept or grown, upper-case hexadecimal)
// and, where no growth or "-1" came between, to the round trip by +step and
// -step.
//
// Input: byte 0 bit 0 radix (0: 10, 1: 16), bit 1 step width (0: one signed
// byte, 1: four bytes little-endian); the step; then the text.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "advance.h"
#include "fuzz_input.h"

namespace {

using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;

constexpr std::string_view kAlphabet = "0123456789ABCDEF";

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsUpperHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F'); }

int DigitValue(char c) {
  if (IsDecimal(c)) return c - '0';
  return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

// The digits of `digits` (most significant first) plus `step`, in `radix`,
// without leading zeros ("0" for zero); "-1" when the sum is negative.
std::string AddStep(std::string_view digits, int radix, std::int64_t step) {
  std::vector<int> v;
  for (const char c : digits) v.push_back(DigitValue(c));
  std::uint64_t magnitude = step < 0 ? static_cast<std::uint64_t>(-step) : static_cast<std::uint64_t>(step);
  std::vector<int> m;  // the step's digits, least significant first
  for (; magnitude != 0; magnitude /= static_cast<unsigned>(radix)) m.push_back(static_cast<int>(magnitude % static_cast<unsigned>(radix)));
  std::reverse(v.begin(), v.end());  // least significant first from here
  v.resize(std::max(v.size(), m.size()) + 1, 0);
  m.resize(v.size(), 0);
  int carry = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    int t = step < 0 ? v[i] - m[i] - carry : v[i] + m[i] + carry;
    carry = 0;
    if (t < 0) t += radix, carry = 1;
    if (t >= radix) t -= radix, carry = 1;
    v[i] = t;
  }
  if (step < 0 && carry != 0) return "-1";  // borrowed past the top digit
  while (v.size() > 1 && v.back() == 0) v.pop_back();
  std::string out;
  for (auto it = v.rbegin(); it != v.rend(); ++it) out.push_back(kAlphabet[static_cast<std::size_t>(*it)]);
  return out;
}

// Leading "0" bytes of a text of 2 bytes or more, all of them when it is
// nothing else; 0 for shorter texts.
std::size_t LeadingZeros(std::string_view text) {
  if (text.size() < 2) return 0;
  std::size_t z = 0;
  while (z < text.size() && text[z] == '0') ++z;
  return z;
}

// The result for a text of decimal digits only.
std::string DecimalReference(std::string_view text, std::int32_t step) {
  if (step == 0) return std::string(text);
  std::string d = AddStep(text, 10, step);
  if (d == "-1") return d;
  if (d.size() < text.size()) d.insert(0, text.size() - d.size(), '0');
  return d;
}

// The result for a text of hexadecimal digits (either case) only.
std::string HexReference(std::string_view text, std::int32_t step) {
  const std::size_t z = LeadingZeros(text);
  const std::string h = AddStep(text.substr(z), 16, step);
  if (h == "-1") return h;
  const std::string all = std::string(z, '0') + h;
  return all.size() > text.size() ? all.substr(all.size() - text.size()) : all;
}

// The result for any text in radix 16, worked out from the rule without
// big integers: the body is walked by characters (a byte of 80 hex or more
// and the byte behind it are one double-byte character whose bytes keep
// their case; a single byte "a" to "z" counts in upper case), each byte
// gives code - 48 below "A" and code - 55 from "A" on (codes of 128 or more
// taken as code - 256), and the step is added to the lowest place. The
// places, which may hold any value, are then carried into digits 0 to 15;
// a carry below zero out of the top place is a negative number.
std::string AnyHexReference(std::string_view text, std::int32_t step) {
  const std::size_t z = LeadingZeros(text);
  const std::string_view body = text.substr(z);
  std::vector<std::int64_t> places;  // most significant first
  for (std::size_t i = 0; i < body.size(); ++i) {
    int code = static_cast<unsigned char>(body[i]);
    const bool double_byte = code >= 0x80 && i + 1 < body.size();
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    if (code >= 128) code -= 256;
    places.push_back(code < 'A' ? code - 48 : code - 55);
    if (double_byte) {
      int trail = static_cast<unsigned char>(body[++i]);
      if (trail >= 128) trail -= 256;
      places.push_back(trail < 'A' ? trail - 48 : trail - 55);
    }
  }
  std::reverse(places.begin(), places.end());  // least significant first from here
  if (places.empty()) places.push_back(0);
  places[0] += step;
  std::int64_t carry = 0;
  for (auto& p : places) {
    p += carry;
    carry = p >= 0 ? p / 16 : -((15 - p) / 16);  // rounded down
    p -= carry * 16;
  }
  if (carry < 0) return "-1";
  for (; carry > 0; carry /= 16) places.push_back(carry % 16);
  while (places.size() > 1 && places.back() == 0) places.pop_back();
  std::string all(z, '0');
  for (auto it = places.rbegin(); it != places.rend(); ++it) all.push_back(kAlphabet[static_cast<std::size_t>(*it)]);
  return all.size() > text.size() ? all.substr(all.size() - text.size()) : all;
}

void CheckDecimal(std::string_view text, std::int32_t step, const std::string& r) {
  if (std::all_of(text.begin(), text.end(), IsDecimal)) {
    ExpectEqual("radix 10, digits only: against digit arithmetic", r, DecimalReference(text, step));
  }
  if (r == corvane::kAdvanceFailure) return;
  if (step == 0) ExpectEqual("radix 10, step 0 keeps the text", r, text);
  if (step < 0) Expect("radix 10, a step down keeps the width", r.size() == text.size());
  if (step > 0) Expect("radix 10, a step up never shortens", r.size() >= text.size());
  const std::size_t last = text.find_last_not_of("0123456789");
  if (last != std::string_view::npos) {
    if (last + 1 == text.size()) ExpectEqual("radix 10, a text ending in a non-digit stays", r, text);
    ExpectEqual("radix 10, everything up to the last non-digit stays", std::string_view(r).substr(0, last + 1),
                text.substr(0, last + 1));
    Expect("radix 10, digits behind the prefix",
           std::all_of(r.begin() + static_cast<std::ptrdiff_t>(last + 1), r.end(), IsDecimal));
  }
}

void CheckHex(std::string_view text, std::int32_t step, const std::string& r) {
  if (std::all_of(text.begin(), text.end(), IsHex)) {
    ExpectEqual("radix 16, digits only: against digit arithmetic", r, HexReference(text, step));
  }
  ExpectEqual("radix 16, any text: against the reading by characters", r, AnyHexReference(text, step));
  if (r == corvane::kAdvanceFailure) return;
  Expect("radix 16, upper-case digits only", std::all_of(r.begin(), r.end(), IsUpperHex));
  Expect("radix 16, never wider than the text", r.size() <= text.size());
}

// Advancing by step and back by -step restores the text when neither result
// is "-1" and neither changed the width (in radix 16 also: the text held
// only upper-case digits).
void CheckRoundTrip(std::string_view text, int radix, std::int32_t step, const std::string& r) {
  if (step == std::numeric_limits<std::int32_t>::min()) return;
  if (r == corvane::kAdvanceFailure || r.size() != text.size()) return;
  if (radix == 16 && !std::all_of(text.begin(), text.end(), IsUpperHex)) return;
  const std::string back = corvane::AdvanceSerial(r, radix, -step);
  if (back == corvane::kAdvanceFailure || back.size() != text.size()) return;
  ExpectEqual("advancing by +step and -step gives the text back", back, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;  // long digit runs cost quadratic time in decimal
  corvane::fuzz::FuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const int radix = (flags & 1) != 0 ? 16 : 10;
  const std::int32_t step = (flags & 2) != 0 ? in.Int32() : static_cast<std::int8_t>(in.Byte());
  const std::string_view text = in.Rest();

  const std::string r = corvane::AdvanceSerial(text, radix, step);
  if (radix == 10) {
    CheckDecimal(text, step, r);
  } else {
    CheckHex(text, step, r);
  }
  CheckRoundTrip(text, radix, step, r);
  return 0;
}
