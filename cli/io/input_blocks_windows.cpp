// Input blocks on Windows: every input is read into the buffer. A mapped
// file cut short by another program would raise an in-page error that only
// structured exception handling catches, which the compiler lacks.
#include "input_blocks.h"

namespace corvane::cli {

struct InputBlocks::Mapping {};

InputBlocks::InputBlocks(InputFile& input, std::size_t block_bytes)
    : input_(input), block_bytes_(block_bytes), buffer_(std::make_unique_for_overwrite<char[]>(block_bytes)) {}

InputBlocks::~InputBlocks() = default;

bool InputBlocks::mapped() const { return false; }

void InputBlocks::ThrowIfShortened() const {}

std::string_view InputBlocks::Next() { return ReadBlock(); }

}  // namespace corvane::cli
