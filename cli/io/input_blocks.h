// The bytes of an input in blocks, for a command that goes through them
// once, front to back. A file on Linux and other POSIX systems is viewed
// in place through a moving read-only mapping, so its bytes reach the
// command straight from the system's cache, without a copy into a buffer;
// any other input (a pipe, a terminal, a file that cannot be mapped, and
// every input on Windows) is read into a buffer of its own.
//
// A mapped file that another program makes shorter while it is viewed
// would kill the process (SIGBUS) at the first byte that is gone: such a
// byte reads as zero instead, and the input counts as shortened, which
// Next() and ThrowIfShortened() report as an error naming the file; so
// does a file found shorter than the bytes already given. A file that
// grows while it is read is read to its new end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "file_io.h"

namespace corvane::cli {

class InputBlocks {
 public:
  // Reads `input` from where its reading stands, in blocks of up to
  // `block_bytes`. At most one InputBlocks maps a file at a time.
  InputBlocks(InputFile& input, std::size_t block_bytes);
  ~InputBlocks();
  InputBlocks(const InputBlocks&) = delete;
  InputBlocks& operator=(const InputBlocks&) = delete;

  // The next bytes of the input, empty at its end; valid until the next
  // call. Throws IoError when the system reports an error, or when the
  // block before was cut short by the file shrinking.
  std::string_view Next();

  // Throws IoError when the bytes given last were cut short: call it
  // before taking a zero byte in them for the input's own.
  void ThrowIfShortened() const;

  // Whether the input is viewed in place (for the tests).
  bool mapped() const;

 private:
  struct Mapping;

  // The next block read into the buffer, empty at the end.
  std::string_view ReadBlock() { return {buffer_.get(), input_.Read(buffer_.get(), block_bytes_)}; }

  InputFile& input_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> buffer_;   // for the blocks that are read
  std::unique_ptr<Mapping> mapping_;  // null once the file is read instead
};

}  // namespace corvane::cli
