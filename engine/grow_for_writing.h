// Growing an output string that the caller is about to write into.
#pragma once

#include <string>

namespace corvane {

// Grows `s` to `n` bytes without clearing the new ones, which the caller
// writes next (and cuts off what it does not write); where the library
// cannot, they are cleared.
inline void GrowForWriting(std::string& s, std::size_t n) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  s.resize_and_overwrite(n, [](char*, std::size_t size) { return size; });
#else
  s.resize(n);
#endif
}

}  // namespace corvane
