#include "dpi_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvane::app {
namespace {

// The scaled value is the exact product rounded half away from zero, as
// MulDiv rounds: computed here in floating point as an independent oracle.
TEST(ScaleForDpi, RoundsTheExactProductHalfAwayFromZero) {
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (int value = -500; value <= 500; ++value) {
      double exact = value * static_cast<double>(dpi) / 96.0;
      int expected = static_cast<int>(exact >= 0 ? std::floor(exact + 0.5) : std::ceil(exact - 0.5));
      ASSERT_EQ(ScaleForDpi(value, dpi), expected) << value << " at " << dpi;
    }
  }
}

TEST(ScaleForDpi, KnownValuesOfTheWindow) {
  const struct {
    int value, dpi, scaled;
  } cases[] = {
      {427, 96, 427}, {18, 120, 23}, {-12, 144, -18}, {-12, 120, -15}, {-3, 144, -5},
      {404, 144, 606}, {71, 120, 89}, {25, 192, 50}, {1, 120, 1},    {0, 192, 0},
  };
  for (auto c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

TEST(OuterSizeForDpi, ScalesTheClientAreaAndAddsTheFrameOfThatDpi) {
  // At 96 DPI the outer size stays whatever the frame is.
  EXPECT_EQ(OuterSizeForDpi({427, 343}, {6, 25}, {6, 25}, 96), (Size{427, 343}));
  EXPECT_EQ(OuterSizeForDpi({427, 343}, {16, 39}, {16, 39}, 96), (Size{427, 343}));
  // 421 × 318 client pixels at 96 are 631.5 × 477 at 144.
  EXPECT_EQ(OuterSizeForDpi({427, 343}, {6, 25}, {8, 33}, 144), (Size{632 + 8, 477 + 33}));
  EXPECT_EQ(OuterSizeForDpi({427, 343}, {6, 25}, {10, 44}, 192), (Size{842 + 10, 636 + 44}));
}

}  // namespace
}  // namespace corvane::app
