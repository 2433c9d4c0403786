/*
 * Scales lengths in integer arithmetic, and windows by their client area alone.
 */
#include "dpi_scale.h"

#include <cstdint>

namespace corvane::app {

int ScaleForDpi(int value, int dpi) {
  std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  std::int64_t half = kDefinitionDpi / 2;
  // Division cuts towards zero, so the half takes the product's sign: -12 at 144 gives (-1728 -
  // 48) / 96, cut to -18.
  return static_cast<int>(product >= 0 ? (product + half) / kDefinitionDpi : (product - half) / kDefinitionDpi);
}

Size OuterSizeForDpi(Size outer_at_96, Size frame_at_96, Size frame_at_dpi, int dpi) {
  return {ScaleForDpi(outer_at_96.width - frame_at_96.width, dpi) + frame_at_dpi.width,
          ScaleForDpi(outer_at_96.height - frame_at_96.height, dpi) + frame_at_dpi.height};
}

}  // namespace corvane::app
