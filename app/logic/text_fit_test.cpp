/*
 * Runs FitText over a table of named cases, from a text that fits to a container narrower than the
 * control.
 */
#include "text_fit.h"

#include <gtest/gtest.h>

namespace corvane::app {
namespace {

TEST(FitText, KeepsThePlaceWhereTheTextFitsAndWidensWhereNot) {
  struct Case {
    // Shown with a failure through SCOPED_TRACE, to tell which rule broke.
    const char* what;
    Span span;
    int needed;
    bool right;
    int container;
    Span expected;
  };
  const Case cases[] = {
      {"fits", {16, 120}, 100, false, 400, {16, 120}},
      {"fits exactly", {16, 120}, 120, true, 400, {16, 120}},
      {"right-aligned grows to the left", {16, 120}, 130, true, 400, {6, 130}},
      {"left-aligned grows to the right", {72, 72}, 90, false, 400, {72, 90}},
      {"stopped at the left edge", {16, 120}, 150, true, 400, {0, 150}},
      {"moved back in from the right edge", {300, 80}, 120, false, 400, {280, 120}},
      {"never wider than the container", {16, 120}, 900, false, 400, {0, 400}},
      {"a container narrower than the control keeps it", {16, 120}, 900, false, 100, {0, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Left and width must both match. A span {16, 120} that grows to 150 leftwards would start at
    // 16 + 120 - 150 = -14, so 0 is expected.
    EXPECT_EQ(FitText(c.span, c.needed, c.right, c.container), c.expected);
  }
}

}  // namespace
}  // namespace corvane::app
