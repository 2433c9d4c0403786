// ComputeCheckChar and CheckCharOf on any bytes, in both modes, against the
// Luhn formula worked out position by position; the pieces that callers fuse
// into their own pass (LuhnTableOf, CheckCharOfSum) against the same.
//
// Input: the serial text, all of it; its first 8 bytes, little-endian, are
// also taken as a sum for CheckCharOfSum.
#include <algorithm>
#include <cstring>
#include <string>

#include "check_char.h"
#include "fuzz_input.h"

namespace {

using corvane::SerialMode;

// Value of a byte in the mode; bytes outside the alphabet count 0.
int ValueOf(unsigned char byte, int radix) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (radix == 16 && byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (radix == 16 && byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return 0;
}

// Sum of the digits of w written in the radix.
int DigitSum(int w, int radix) {
  int sum = 0;
  for (; w != 0; w /= radix) sum += w % radix;
  return sum;
}

std::string Luhn(std::string_view text, SerialMode mode) {
  if (text.size() < 14) return "";
  const int radix = corvane::RadixOf(mode);
  unsigned long long sum = 0;
  for (std::size_t position = 1; position <= text.size(); ++position) {
    const int v = ValueOf(static_cast<unsigned char>(text[position - 1]), radix);
    sum += position % 2 == 1 ? v : DigitSum(2 * v, radix);
  }
  const int r = static_cast<int>(sum % static_cast<unsigned>(radix));
  return std::string(1, "0123456789ABCDEF"[r == 0 ? 0 : radix - r]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using corvane::fuzz::ExpectEqual;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const SerialMode mode : {SerialMode::Imei, SerialMode::Meid}) {
    const std::string check = corvane::ComputeCheckChar(text, mode);
    ExpectEqual("ComputeCheckChar against the Luhn formula", check, Luhn(text, mode));
    const char c = corvane::CheckCharOf(text, mode);
    ExpectEqual("CheckCharOf against ComputeCheckChar", c == '\0' ? std::string() : std::string(1, c), check);

    const corvane::LuhnTable& table = corvane::LuhnTableOf(mode);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) sum += table[i % 2][static_cast<unsigned char>(text[i])];
    if (text.size() >= corvane::kMinimumBodyLength) {
      ExpectEqual("LuhnTableOf and CheckCharOfSum against ComputeCheckChar",
                  std::string(1, corvane::CheckCharOfSum(sum, mode)), check);
    }
    std::uint64_t any = 0;
    if (!text.empty()) std::memcpy(&any, text.data(), std::min<std::size_t>(text.size(), sizeof any));
    const auto radix = static_cast<std::uint64_t>(corvane::RadixOf(mode));
    ExpectEqual("CheckCharOfSum of any sum", std::string(1, corvane::CheckCharOfSum(any, mode)),
                std::string(1, "0123456789ABCDEF"[(radix - any % radix) % radix]));
  }
  return 0;
}
