// The renderers' 24-to-32-bit conversion against a pixel-by-pixel form, for widths around the
// four-pixel step and a width whose rows are padded, both row orders, and the formats taken.
#include <gtest/gtest.h>

#include "movie/texture_renderer.h"

namespace {

using platform::media::RowBytes24;
using platform::media::VideoFormat;
using platform::media::VideoFrame;

// Stored rows of a 24-bit frame whose bytes all differ from their neighbours; the padding is
// filled too, so that reading it would show.
std::vector<uint8_t> Pattern(int width, int rows) {
  std::vector<uint8_t> bytes(static_cast<std::size_t>(RowBytes24(width)) * rows);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(TextureRenderer, FramesConvertPixelByPixelInBothRowOrders) {
  for (int width : {1, 2, 3, 4, 5, 7, 8, 9, 642}) {
    for (int height : {3, -3}) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      CTextureRenderer r;
      ASSERT_TRUE(r.CheckMediaType({width, height, 24}));
      ASSERT_TRUE(r.SetMediaType({width, height, 24}));
      ASSERT_EQ(r.Surface().Width(), width);
      ASSERT_EQ(r.Surface().Height(), 3);
      const std::vector<uint8_t> rows = Pattern(width, 3);
      const int stride = RowBytes24(width);
      r.DoRenderSample(VideoFrame{rows.data(), width, 3, stride, 0});
      EXPECT_EQ(r.FramesRendered(), 1u);
      const uint8_t* out = r.Surface().pixels;
      for (int y = 0; y < 3; ++y) {
        // The surface is bottom-up: a top-down frame's first row is the surface's last.
        const int from = height < 0 ? 2 - y : y;
        for (int x = 0; x < width; ++x) {
          const uint8_t* s = &rows[static_cast<std::size_t>(from) * stride + x * 3];
          const uint8_t* d = &out[(static_cast<std::size_t>(y) * width + x) * 4];
          ASSERT_EQ(d[0], s[0]) << x << "," << y;
          ASSERT_EQ(d[1], s[1]);
          ASSERT_EQ(d[2], s[2]);
          ASSERT_EQ(d[3], 255);
        }
      }
    }
  }
}

TEST(TextureRenderer, OnlyTwentyFourBitVideoWithASizeIsTakenAndFramesOfAnotherSizeAreLeft) {
  CTextureRenderer r;
  const VideoFormat refused[] = {{16, 16, 16}, {16, 16, 32}, {0, 16, 24}, {16, 0, 24}, {-4, 16, 24}};
  for (const VideoFormat& f : refused) EXPECT_FALSE(r.CheckMediaType(f)) << f.width << "x" << f.height << "@" << f.bitCount;
  ASSERT_TRUE(r.SetMediaType({4, 2, 24}));
  const std::vector<uint8_t> rows = Pattern(8, 2);
  r.DoRenderSample(VideoFrame{rows.data(), 8, 2, RowBytes24(8), 0});
  r.DoRenderSample(VideoFrame{nullptr, 4, 2, RowBytes24(4), 0});
  r.DoRenderSample(VideoFrame{rows.data(), 4, 2, 4, 0});
  EXPECT_EQ(r.FramesRendered(), 0u);
  EXPECT_EQ(r.Surface().GetPixels32()[0], 0u) << "the surface is left as it was";
}

TEST(TextureRenderer, TheFullScreenRendererConvertsOnlyTheNewestFrameWhenAsked) {
  CMovieRender r;
  ASSERT_TRUE(r.SetMediaType({2, 1, 24}));
  EXPECT_FALSE(r.TakeLatest()) << "nothing yet";
  std::vector<uint8_t> a = {1, 2, 3, 4, 5, 6, 0, 0}, b = {9, 8, 7, 6, 5, 4, 0, 0};
  r.DoRenderSample(VideoFrame{a.data(), 2, 1, 8, 0});
  r.DoRenderSample(VideoFrame{b.data(), 2, 1, 8, 100});
  EXPECT_EQ(r.Surface().GetPixels32()[0], 0u) << "the graph's thread does not convert";
  b[0] = 0;  // the renderer kept its own copy
  ASSERT_TRUE(r.TakeLatest());
  EXPECT_EQ(r.Surface().GetPixels32()[0], 0xFF070809u);
  EXPECT_EQ(r.Surface().GetPixels32()[1], 0xFF040506u);
  EXPECT_FALSE(r.TakeLatest());
}

}  // namespace
