// Smooth resizing of a picture: each target pixel takes the colour of the
// source area it covers, with partly covered source pixels weighed by their
// share (area averaging). Drawn larger, edges blend instead of doubling into
// blocks; drawn smaller, detail averages instead of being dropped.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane::app {

// Pixels as 0xAARRGGBB (or any four 8-bit channels), rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // width * height
};

// `source` resized to `width` × `height`; the same picture when the size is
// unchanged, an empty one when either size is 0 or less.
Image ResizeSmoothly(const Image& source, int width, int height);

}  // namespace corvane::app
