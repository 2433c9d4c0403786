// Growing an output string that the caller is about to write into.
#pragma once

#include <algorithm>
#include <string>

namespace corvane {

// Grows `s` to `n` bytes without clearing the new ones, which the caller
// writes next (and cuts off what it does not write); where the library
// cannot, they are cleared.
inline void GrowForWriting(std::string& s, std::size_t n) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  // Grown by reserve(), which at least doubles the capacity: libstdc++ 12's
  // resize_and_overwrite() records the size asked for as the capacity, so a
  // string grown by it a little at a time would be copied every time.
  if (n > s.capacity()) s.reserve(std::max(n, 2 * s.capacity()));
  s.resize_and_overwrite(n, [](char*, std::size_t size) { return size; });
#else
  s.resize(n);
#endif
}

}  // namespace corvane
