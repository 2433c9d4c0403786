/*
 * Checks ResizeSmoothly on small pictures built in memory: an even colour must survive each
 * factor, an edge must blend without losing its order, and a halved block must become its mean.
 */
#include "image_scale.h"

#include <gtest/gtest.h>

#include <set>

namespace corvane::app {
namespace {

Image Filled(int width, int height, std::uint32_t colour) {
  return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

TEST(ResizeSmoothly, KeepsAnEvenColourAndTheSizeAsked) {
  for (auto [w, h] : {std::pair{609, 108}, std::pair{507, 90}, std::pair{812, 144}, std::pair{203, 36}}) {
    Image out = ResizeSmoothly(Filled(406, 72, 0xFF336699), w, h);
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    ASSERT_EQ(out.pixels.size(), static_cast<std::size_t>(w) * h);
    // The weights of a target pixel add up to 1, so the set must hold the one input colour; an
    // error in any channel would add a second.
    EXPECT_EQ(std::set<std::uint32_t>(out.pixels.begin(), out.pixels.end()), std::set<std::uint32_t>{0xFF336699});
  }
  EXPECT_EQ(ResizeSmoothly(Filled(4, 4, 1), 0, 4).pixels.size(), 0u);
}

// A black-white edge enlarged by 1.5 gets a grey between its sides instead
// of the hard step that doubling pixels makes.
TEST(ResizeSmoothly, EnlargingBlendsAnEdge) {
  Image edge{4, 1, {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}};
  Image out = ResizeSmoothly(edge, 6, 1);
  EXPECT_EQ(out.pixels.front(), 0xFF000000u);
  EXPECT_EQ(out.pixels.back(), 0xFFFFFFFFu);
  int greys = 0;
  // Six pixels from four step by 2/3: the third is centred at 1.17 and gets about 42, the fourth
  // at 1.83 and gets about 212, so both count as grey.
  for (std::uint32_t p : out.pixels) {
    int blue = p & 0xFF;
    if (blue > 0x20 && blue < 0xE0) ++greys;
  }
  EXPECT_GE(greys, 1);
  for (std::size_t i = 1; i < out.pixels.size(); ++i) EXPECT_GE(out.pixels[i] & 0xFF, out.pixels[i - 1] & 0xFF);
}

// Halving averages each 2 × 2 block, channel by channel.
TEST(ResizeSmoothly, ShrinkingAveragesTheCoveredPixels) {
  Image in{2, 2, {0x00000000, 0x04080C10, 0x08101820, 0x0C182430}};
  Image out = ResizeSmoothly(in, 1, 1);
  ASSERT_EQ(out.pixels.size(), 1u);
  // The lowest channel, for one, is (0x00 + 0x10 + 0x20 + 0x30) / 4 = 0x18.
  EXPECT_EQ(out.pixels[0], 0x060C1218u);
  EXPECT_EQ(ResizeSmoothly(in, 2, 2).pixels, in.pixels);
}

}  // namespace
}  // namespace corvane::app
