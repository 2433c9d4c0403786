// `corvane info --json` on any standard input: lines read in blocks of any
// size, each non-empty one reported as one line holding one JSON object that
// a strict parser accepts, with exactly the keys of the report, whose
// "input" gives back the line's bytes and whose "valid" matches "error".
// The text report of the same lines must not fail either and stays
// printable ASCII.
//
// Input: byte 0 bit 0 --meid; byte 1 the read block size less one (mod 64);
// then the content of standard input.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "info_report.h"
#include "line_reader.h"
#include "sha1.h"

namespace {

using corvane::fuzz::Expect;
using corvane::fuzz::ExpectEqual;
using corvane::fuzz::Mismatch;

// A strict RFC 8259 reader of one flat object whose values are strings,
// null, true or false (the only values the report writes).
class FlatJson {
 public:
  struct Member {
    std::string key;
    std::optional<std::string> text;  // a string; nullopt for a literal
    std::string literal;              // "null", "true" or "false"
  };

  explicit FlatJson(std::string_view text) : text_(text) {}

  std::vector<Member> Object() {
    std::vector<Member> members;
    Take('{');
    if (Peek() == '}') {
      Take('}');
      return members;
    }
    for (;;) {
      Member member;
      member.key = String();
      Take(':');
      if (Peek() == '"') member.text = String();
      else member.literal = Literal();
      members.push_back(std::move(member));
      if (Peek() == ',') {
        Take(',');
        continue;
      }
      Take('}');
      Expect("nothing after the object", position_ == text_.size());
      return members;
    }
  }

 private:
  char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

  void Take(char c) {
    if (Peek() != c) Mismatch("JSON: expected character", text_.substr(position_, 1), std::string(1, c));
    ++position_;
  }

  std::string Literal() {
    for (const std::string_view word : {"null", "true", "false"}) {
      if (text_.substr(position_).starts_with(word)) {
        position_ += word.size();
        return std::string(word);
      }
    }
    Mismatch("JSON: value", text_.substr(position_), "a string, null, true or false");
  }

  int Hex() {
    const char c = Peek();
    ++position_;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    Mismatch("JSON: \\u escape", std::string(1, c), "a hexadecimal digit");
  }

  // The string's content, with \u0000 to \u00FF as the bytes of those values
  // (the report writes nothing else above ASCII).
  std::string String() {
    Take('"');
    std::string out;
    for (;;) {
      Expect("JSON: string ended", position_ < text_.size());
      const auto c = static_cast<unsigned char>(text_[position_++]);
      if (c == '"') return out;
      Expect("JSON: no raw control character or byte beyond ASCII in a string", c >= 0x20 && c < 0x7F);
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const char e = text_[position_++];
      const std::string_view simple = "\"\\/bfnrt";
      if (const std::size_t i = simple.find(e); i != std::string_view::npos) {
        out += "\"\\/\b\f\n\r\t"[i];
      } else {
        Expect("JSON: escape", e == 'u');
        int value = 0;
        for (int k = 0; k < 4; ++k) value = value * 16 + Hex();
        Expect("JSON: \\u escape of a byte", value <= 0xFF);
        out += static_cast<char>(value);
      }
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

void CheckJsonLine(std::string_view line, std::string_view given) {
  const std::vector<FlatJson::Member> members = FlatJson(line).Object();
  Expect("every key once, in order", members.size() == std::size(corvane::cli::kInfoJsonKeys));
  bool valid = false;
  bool has_error = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const FlatJson::Member& m = members[i];
    ExpectEqual("key", m.key, corvane::cli::kInfoJsonKeys[i]);
    if (m.key == "valid") {
      Expect("valid is true or false", m.literal == "true" || m.literal == "false");
      valid = m.literal == "true";
      continue;
    }
    Expect("a value is a string or null", m.text || m.literal == "null");
    if (m.key == "input") ExpectEqual("input gives back the line", m.text.value_or(""), given);
    if (m.key == "error") has_error = m.text.has_value();
  }
  Expect("an error exactly when invalid", valid != has_error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  const bool meid = (input.Byte() & 1) != 0;
  const std::size_t block = input.Byte() % 64 + 1;
  const std::string_view content = input.Rest();

  // The lines as an independent split sees them: at LF, one CR before it
  // dropped, the empty ones skipped.
  std::vector<std::string_view> expected;
  for (std::size_t begin = 0; begin < content.size();) {
    std::size_t end = content.find('\n', begin);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = content.size();
    std::string_view line = content.substr(begin, end - begin);
    if (ended && line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) expected.push_back(line);
    begin = end + 1;
  }

  std::size_t position = 0;
  corvane::cli::LineReader lines(
      [&](char* out, std::size_t most) {
        const std::size_t n = std::min(most, content.size() - position);
        content.copy(out, n, position);
        position += n;
        return n;
      },
      block);
  corvane::cli::InfoReport json(true, meid, corvane::Sha1);
  corvane::cli::InfoReport text(false, meid, corvane::Sha1);
  std::string json_out;
  std::string text_out;
  std::size_t count = 0;
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    Expect("no more lines than the split gives", count < expected.size());
    json_out.clear();
    // A line too long to be held comes cut short, and its report echoes
    // its start, as `corvane info` does.
    if (lines.length() > line.size()) {
      Expect("length of a long line", lines.length() == expected[count].size());
      ExpectEqual("start of a long line", line, expected[count].substr(0, line.size()));
      line = line.substr(0, corvane::cli::kShownStart);
      json.AddTooLong(line, lines.length(), json_out);
      text.AddTooLong(line, lines.length(), text_out);
    } else {
      ExpectEqual("line", line, expected[count]);
      json.Add(line, json_out);
      text.Add(line, text_out);
    }
    Expect("one line a report", json_out.ends_with('\n') && json_out.find('\n') == json_out.size() - 1);
    CheckJsonLine(std::string_view(json_out).substr(0, json_out.size() - 1), line);
    ++count;
  }
  Expect("every line reported", count == expected.size());
  for (const char c : text_out) Expect("text is printable ASCII", c == '\n' || (c >= 0x20 && c < 0x7F));
  return 0;
}
