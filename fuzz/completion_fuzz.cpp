// CompleteLines and AppendCompletedFile on any content, against each other
// and against the lines split, cleaned and completed one by one.
//
// Input: byte 0 bit 0 mode (0: Imei, 1: Meid); then the content.
#include <string>
#include <vector>

#include "check_char.h"
#include "completion.h"
#include "fuzz_input.h"

namespace {

using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;

// The pieces between CR LF separators; a final separator ends the last
// line instead of starting an empty one.
std::vector<std::string_view> InputLines(std::string_view content) {
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  for (std::size_t i = 0; i + 1 < content.size(); ++i) {
    if (content[i] == '\r' && content[i + 1] == '\n') {
      pieces.push_back(content.substr(begin, i - begin));
      begin = ++i + 1;
    }
  }
  pieces.push_back(content.substr(begin));
  if (pieces.size() > 1 && pieces.back().empty() && content.ends_with("\r\n")) pieces.pop_back();
  return pieces;
}

// The line cut at its first zero byte, with the ASCII space and the
// full-width space A1 A1 taken out; a byte of 80 or more pairs with the next
// byte, and alone at the end it is dropped.
std::string Clean(std::string_view line) {
  line = line.substr(0, line.find('\0'));
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto b = static_cast<unsigned char>(line[i]);
    const std::size_t width = b < 0x80 ? 1 : 2;
    if (i + width > line.size()) break;
    const std::string_view c = line.substr(i, width);
    if (c != " " && c != "\xA1\xA1") out += c;
    i += width;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput in(data, size);
  const auto mode = (in.Byte() & 1) != 0 ? corvane::SerialMode::Meid : corvane::SerialMode::Imei;
  const std::string_view content = in.Rest();

  const std::vector<std::string> lines = corvane::CompleteLines(content, mode);
  const std::vector<std::string_view> input = InputLines(content);
  Expect("one completed line per input line", lines.size() == input.size());
  std::string expected = "kept";
  for (std::size_t i = 0; i < input.size(); ++i) {
    const std::string cleaned = Clean(input[i]);
    ExpectEqual("CleanLine against the line walked character by character", corvane::CleanLine(input[i]), cleaned);
    ExpectEqual("CompleteLines against the cleaned line and its check character", lines[i],
                cleaned + corvane::ComputeCheckChar(cleaned, mode));
    expected += lines[i] + "\r\n";
  }

  std::string file = "kept";  // the function appends to what is there
  corvane::AppendCompletedFile(content, mode, file);
  ExpectEqual("AppendCompletedFile against CompleteLines joined with CR LF", file, expected);
  return 0;
}
