// The headless display of the tests and fuzz targets: it counts every frame presented but keeps
// only the last few, so that a long run does not grow without end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/display/headless/headless_display.h"

namespace {

TEST(HeadlessDisplay, CountsEveryFrameAndKeepsTheLastOnes) {
  platform::HeadlessDisplay display;
  const std::size_t kept = platform::HeadlessDisplay::kKeptFrames;
  // 2 x 1 frames whose first pixel's blue byte is their number.
  std::vector<uint8_t> pixels(8, 0);
  for (std::size_t n = 0; n < 3 * kept + 1; ++n) {
    pixels[0] = static_cast<uint8_t>(n);
    display.Present({pixels.data(), 2, 1, 8}, {0, 0, 2, 1});
  }
  EXPECT_EQ(display.presentCount, 3 * kept + 1);
  ASSERT_EQ(display.frames.size(), kept);
  EXPECT_EQ(display.frames.back().At(0, 0) & 0xFF, 3 * kept);
  EXPECT_EQ(display.frames.front().At(0, 0) & 0xFF, 2 * kept + 1);
  ASSERT_NE(display.Presented(3 * kept - 1), nullptr);
  EXPECT_EQ(display.Presented(3 * kept - 1)->At(0, 0) & 0xFF, 3 * kept - 1);
  EXPECT_EQ(display.Presented(2 * kept), nullptr);  // no longer kept
  EXPECT_EQ(display.Presented(3 * kept + 1), nullptr);  // not presented yet
}

}  // namespace
