// corvane ledger serve: what the server reads of a request itself (the
// target's path and query, the Host header, Accept-Language, --listen, the
// pasted identifiers). Any bytes give an answer, and the answers keep their
// promises: a decoded target holds no NUL, every escape decodes back, a
// Host that is allowed names the listening port.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "request_text.h"

using namespace corvane::cli::serve;
using corvane::fuzz::Expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::FuzzInput input(data, size);
  const std::uint8_t which = input.Byte();
  const std::string text(input.Rest());

  if (const std::optional<Target> target = ParseTarget(text)) {
    Expect("no NUL in the path", target->path.find('\0') == std::string::npos);
    Expect("the path starts with /", target->path.starts_with('/'));
    for (const auto& [key, value] : target->query) {
      Expect("no NUL in the query", key.find('\0') == std::string::npos && value.find('\0') == std::string::npos);
    }
  }

  // Every byte but NUL, written as %XX, decodes back to itself.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string encoded;
  std::string plain;
  for (const char c : text) {
    if (c == '\0') continue;
    plain += c;
    const auto byte = static_cast<unsigned char>(c);
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 15];
  }
  Expect("escapes decode back", PercentDecode(encoded, which & 2) == plain);

  const ListenAddress listen{"127.0.0.1", static_cast<std::uint16_t>(8000 + (which & 7))};
  if (HostAllowed(text, listen, which & 8)) {
    const std::string port = std::to_string(listen.port);
    Expect("an allowed Host names the port", text.find(port) != std::string::npos || listen.port == 80);
  }
  if (const std::optional<ListenAddress> parsed = ParseListen(text)) {
    Expect("a listen address has a host", !parsed->host.empty());
  }
  const Language language = PreferredLanguage(text);
  Expect("a known language", language == Language::English || language == Language::Chinese);
  const std::vector<std::string> words = Words(text, which);
  for (const std::string& word : words) Expect("no empty word", !word.empty());
  Expect("at most the words asked for", words.size() <= which);
  if (IsDay(text)) Expect("a day has 10 characters", text.size() == 10);
  return 0;
}
