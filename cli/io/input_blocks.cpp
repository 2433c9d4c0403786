#include "input_blocks.h"

namespace corvane::cli {

InputBlocks::InputBlocks(InputFile& input, std::size_t block_bytes)
    : input_(input), block_bytes_(block_bytes), buffer_(std::make_unique_for_overwrite<char[]>(block_bytes)) {}

std::string_view InputBlocks::Next() {
  const std::size_t n = input_.Read(buffer_.get(), block_bytes_);
  // Bytes already given are no longer the file's.
  if (n == 0 && input_.Shortened()) throw IoError(input_.name(), "the file became shorter while it was read");
  return {buffer_.get(), n};
}

}  // namespace corvane::cli
