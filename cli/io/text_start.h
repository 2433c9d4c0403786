// The start of a text input, read before anything is written: a UTF-8
// byte-order mark is set apart (it is no character of the first line), and
// an input in UTF-16 or UTF-32, which corvane cannot read, is refused before
// any output exists. Every other byte, GBK included, passes as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::cli {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// How far into an input its first line is looked at.
inline constexpr std::size_t kStartBytes = 4096;

// The encoding that the start of an input shows and that corvane refuses,
// or empty: a UTF-32 or UTF-16 byte-order mark, or a first line (the bytes
// before the first LF) of two or more UTF-32 or UTF-16 code units, each with
// zero bytes where a character below 100 hex has them and no others.
//
//   "\xFF\xFE" "3\0"      -> "UTF-16 LE"
//   "3\0" "5\0" "\r\0\n"  -> "UTF-16 LE"
//   "3\0\0\0" "5\0\0\0" "\n" -> "UTF-32 LE"
//   "\xEF\xBB\xBF" "35"   -> ""
std::string_view RefusedEncoding(std::string_view start);

// Reads an input through the start that it was judged by.
class TextInput {
 public:
  // Reads up to `size` bytes into `data`; returns how many, 0 at the end.
  using Source = std::function<std::size_t(char* data, std::size_t size)>;

  // Reads the start of the input: up to its first LF, kStartBytes or its
  // end. Throws IoError naming `name`, with what to do, when the input is
  // in an encoding that corvane refuses.
  TextInput(std::string_view name, Source read);

  // The UTF-8 byte-order mark at the start of the input, or empty.
  std::string_view bom() const { return bom_ ? kUtf8Bom : std::string_view(); }

  // Reads the input behind its byte-order mark: the start, then the rest.
  std::size_t Read(char* data, std::size_t size);

  // The bytes of the start that Read() has not given yet, behind the
  // byte-order mark; Read() goes on behind them, with the rest.
  std::string_view TakeStart();

 private:
  Source read_;
  std::string start_;
  std::size_t position_ = 0;  // of the next byte of start_ to give
  bool bom_ = false;
};

}  // namespace corvane::cli
