// Finding the identifiers that stand more than once in a list of lines, and
// where each of them stood first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "serial_mode.h"

namespace corvane::cli {

// A line of one of the caller's files, or a column of it. `file` is an
// index into the caller's list of files, `line` is 1-based, and `column` is
// 1-based for an identifier that shares its line with others, 0 for a line
// read whole.
struct LinePlace {
  std::uint32_t file = 0;
  std::uint64_t line = 0;
  std::uint32_t column = 0;
  friend bool operator==(const LinePlace&, const LinePlace&) = default;
};

// The identity that stands at `at` stood first at `first`.
struct Duplicate {
  LinePlace at;
  LinePlace first;
  friend bool operator==(const Duplicate&, const Duplicate&) = default;
};

// Collects identifier bodies with their places, then reports every place
// whose identity stood at an earlier place. The common body (14 decimal
// digits, or 14 hexadecimal digits for MEID; 15 or 16 digits for IMEI too)
// takes 8 bytes and its place about 1.5 bytes; bodies of other lengths or
// with other bytes are compared exactly through a side table that costs
// more per distinct body.
//
//   DuplicateFinder finder(SerialMode::Imei);
//   finder.Add("35145805000001", {0, 1});
//   finder.Add("35145805000002", {0, 2});
//   finder.Add("35145805000001", {1, 7});
//   finder.Report(each);   // each({at {1, 7}, first {0, 1}})
class DuplicateFinder {
 public:
  // The most bodies one finder takes.
  static constexpr std::uint64_t kMaxBodies = 0xFFFFFFFFu;

  // `expected`: a hint of how many bodies may come, such as the input size
  // in bytes / 16 (an identifier's line takes at least 16 bytes with its
  // line end). More may come; a generous hint costs address space, but no
  // memory that is never written.
  explicit DuplicateFinder(SerialMode mode, std::uint64_t expected = 0);
  ~DuplicateFinder();
  DuplicateFinder(const DuplicateFinder&) = delete;
  DuplicateFinder& operator=(const DuplicateFinder&) = delete;

  // Adds one identifier's body: the line cleaned as `check` cleans it,
  // without its check character. In MEID mode the letters "a" to "f" (and
  // every other single-byte letter) count in either case; in IMEI mode the
  // bytes are compared as they are. Places must come in increasing order
  // (file, line, column); std::invalid_argument otherwise (and the body is not
  // added), std::length_error beyond kMaxBodies bodies. After any other
  // exception (std::bad_alloc) the finder can only be destroyed.
  void Add(std::string_view body, LinePlace place);

  // The number of bodies added.
  std::uint64_t size() const;

  // After the last Add: calls `each` for every place whose identity stood at
  // an earlier place, in input order, with the first place where it stood
  // (three copies give two duplicates, both of the first). Works on the
  // finder's own memory and on several threads; call it once.
  void Report(const std::function<void(const Duplicate&)>& each);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvane::cli
