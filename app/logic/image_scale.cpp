#include "image_scale.h"

#include <algorithm>

namespace corvane::app {
namespace {

// For one target row or column: the source range it covers and the weight
// of each source pixel in it, in units of 1/(source size) of a target pixel.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> Spans(int source, int target) {
  std::vector<Span> spans(target);
  double ratio = static_cast<double>(source) / target;
  for (int t = 0; t < target; ++t) {
    double begin = t * ratio, end = (t + 1) * ratio;
    if (ratio < 1.0) {
      // Enlarging: blend the two nearest source pixels around the centre of
      // the target pixel (bilinear), so that edges stay soft, not blocky.
      double centre = (t + 0.5) * ratio - 0.5;
      int left = std::clamp(static_cast<int>(centre < 0 ? -1 : centre), 0, source - 1);
      double f = std::clamp(centre - left, 0.0, 1.0);
      int right = std::min(left + 1, source - 1);
      spans[t].first = left;
      spans[t].weights = right == left ? std::vector<double>{1.0} : std::vector<double>{1.0 - f, f};
      continue;
    }
    int first = static_cast<int>(begin);
    int last = std::min(source - 1, static_cast<int>(end - 1e-9));
    spans[t].first = first;
    for (int s = first; s <= last; ++s) {
      double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
      spans[t].weights.push_back(covered / ratio);
    }
  }
  return spans;
}

}  // namespace

Image ResizeSmoothly(const Image& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return {};
  if (width == source.width && height == source.height) return source;
  std::vector<Span> columns = Spans(source.width, width), rows = Spans(source.height, height);
  Image result{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum[4] = {};
      for (std::size_t j = 0; j < rows[y].weights.size(); ++j) {
        const std::uint32_t* row = &source.pixels[static_cast<std::size_t>(rows[y].first + j) * source.width];
        for (std::size_t i = 0; i < columns[x].weights.size(); ++i) {
          double w = rows[y].weights[j] * columns[x].weights[i];
          std::uint32_t p = row[columns[x].first + i];
          for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
        }
      }
      std::uint32_t p = 0;
      for (int c = 0; c < 4; ++c) {
        p |= static_cast<std::uint32_t>(std::clamp(static_cast<int>(sum[c] + 0.5), 0, 255)) << (8 * c);
      }
      result.pixels[static_cast<std::size_t>(y) * width + x] = p;
    }
  }
  return result;
}

}  // namespace corvane::app
