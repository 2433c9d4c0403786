// The bytes of an input in blocks, for a command that goes through them
// once, front to back: read() into one buffer that every block reuses, so
// memory stays flat at any input size, and a block small enough to stay in
// the processor's second-level cache while it is worked on. A file is read
// rather than mapped: on one processor, with the file in the system's
// cache, reading blocks of 128 KiB took a third of the time of a moving
// read-only mapping (whose page-table work costs more than the copy it
// saves), on a file written in one write and on one written line by line.
// Pipes, terminals and files all take the same way.
//
// A file that another program makes shorter than the bytes already given
// while it is read is an error that names it; a file that grows while it
// is read is read to its new end.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "file_io.h"

namespace corvane::cli {

class InputBlocks {
 public:
  // Reads `input` from where its reading stands, in blocks of up to
  // `block_bytes`.
  InputBlocks(InputFile& input, std::size_t block_bytes);

  // The next bytes of the input, empty at its end; valid until the next
  // call. Throws IoError when the system reports an error, or when the
  // input has ended before the bytes already given, cut short by another
  // program.
  std::string_view Next();

 private:
  InputFile& input_;
  std::size_t block_bytes_;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace corvane::cli
