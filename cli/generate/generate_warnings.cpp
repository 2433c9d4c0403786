#include "generate_warnings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "characters.h"
#include "start_field.h"

namespace corvane::cli {
namespace {

// 14 digits: the body of an IMEI or a MEID.
constexpr int kBodyDigits = 14;

std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte > 0x20 && byte < 0x7F) return std::string(1, c);
  std::string out = "\\x";
  AppendHexByte(byte, out);
  return out;
}

std::string Digits(std::int64_t value, int radix) {
  std::string out;
  do {
    out.insert(out.begin(), "0123456789ABCDEF"[static_cast<int>(value % radix)]);
    value /= radix;
  } while (value != 0);
  return out;
}

}  // namespace

std::vector<std::string> GenerateWarnings(const GenerateRequest& request) {
  std::vector<std::string> warnings;
  const bool meid = request.mode == SerialMode::Meid;
  const std::string_view kind = meid ? "MEID" : "IMEI";
  if (const auto outside = app::FirstByteOutside(request.start, request.mode)) {
    // Appended piece by piece: MinGW's g++ 12 takes a chain of + on
    // temporaries for overlapping copies (-Wrestrict).
    std::string text = "--start: '";
    text += Shown(request.start[*outside]);
    text += "' at position ";
    text += std::to_string(*outside + 1);
    text += " is no ";
    text += kind;
    text += meid ? " digit (0-9, A-F)" : " digit (0-9)";
    text += ": the entries are written as given, but they are no ";
    text += kind;
    text += "s and may repeat";
    warnings.push_back(std::move(text));
    return warnings;
  }
  if (request.start.empty() || request.start.size() > kBodyDigits || request.quantity <= 0) return warnings;

  // The bodies run from the start by `step` for each distinct entry; the
  // last one is the farthest from it. Below 16^14 = 2^56 and 2^31 steps of
  // at most 2^31, every value here fits 63 bits.
  const int radix = RadixOf(request.mode);
  std::int64_t value = 0;
  for (const char c : request.start) value = value * radix + static_cast<int>(AlphabetOf(request.mode).find(c));
  std::int64_t top = 1;
  for (int i = 0; i < kBodyDigits; ++i) top *= radix;
  const std::int64_t copies = std::max<std::int32_t>(request.copies, 1);
  const std::int64_t distinct = (request.quantity + copies - 1) / copies;
  const std::int64_t step = request.step;
  const std::int64_t last = value + step * (distinct - 1);
  // The first distinct body beyond the edge, and the entry it starts at.
  const auto entry_of = [&](std::int64_t index) { return std::to_string(index * copies + 1); };
  if (last >= top) {
    const std::int64_t index = (top - value + step - 1) / step;
    const std::int64_t body = value + step * index;
    if (meid) {
      warnings.push_back("entry " + entry_of(index) + " and those after it run past FFFFFFFFFFFFFF, where MEID bodies "
                         "end, and start again from 00000000000000 (" + Digits(body - top, 16) +
                         " first, padded to 14 digits): they repeat earlier bodies of the range");
    } else {
      warnings.push_back("entry " + entry_of(index) + " and those after it have bodies of more than 14 digits (" +
                         Digits(body, 10) + " first): they are no IMEIs, and their lines are longer");
    }
  } else if (last < 0) {
    const std::int64_t index = value / -step + 1;
    warnings.push_back("entry " + entry_of(index) + " and those after it would be below 0: each is written as -1");
  }
  return warnings;
}

}  // namespace corvane::cli
