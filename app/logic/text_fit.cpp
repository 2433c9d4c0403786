/*
 * Computes a widened span by settling the width first and then the left edge from it.
 */
#include "text_fit.h"

#include <algorithm>

namespace corvane::app {

Span FitText(Span span, int needed, bool right_aligned, int container_width) {
  if (needed <= span.width) return span;
  const int width = std::min(needed, std::max(container_width, span.width));
  int left = right_aligned ? span.left + span.width - width : span.left;
  // The inner max keeps clamp's upper bound from going below its lower one: width 120 in a
  // container of 100 would give -20.
  left = std::clamp(left, 0, std::max(0, container_width - width));
  return {left, width};
}

}  // namespace corvane::app
