// Picture layers with their thumbnail mask, and button layers over time on the manual clock.
#include <gtest/gtest.h>

#include "settings/play_flags.h"
#include "platform/clock/manual/manual_clock.h"
#include "scene/button_object.h"
#include "scene/image_object.h"
#include "scene_test_support.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"

namespace {

using testing_support::TempDir;

class Button : public CButtonObject {
 public:
  int sounds = 0;
  uint32_t Frame() { return GetImage()->frame; }

 protected:
  void PlayHoverSound() override { ++sounds; }
};

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A strip of 4 frames of 4 x 10; the hit mask is set on its left half only.
    scene_testing::WriteGraphic(dir, "btn", testing_support::MakeBmp32(4, 40, 0xFF000000u));
    std::vector<uint8_t> mask(4 * 10, 0);
    for (int i = 0; i < 40; ++i) mask[i] = (i % 4) < 2 ? 1 : 0;
    scene_testing::WriteGraphic(dir, "btn_hit", testing_support::MakeBmp8(4, 10, mask, {0, 0xFFFFFF}));
    scene_testing::PrepareGame(32, 32);
    GetConfiguration().Clear();
  }
  void TearDown() override { GetConfiguration().Clear(); }
  ConfigSection* Section() { return GetConfiguration().GetOrCreateSection(u"button object"); }
  // Steps the button once per 10 ms for the given time and lists each frame change.
  std::vector<uint32_t> Run(Button& b, uint32_t ms) {
    std::vector<uint32_t> frames;
    for (uint32_t t = 0; t < ms; t += 10) {
      bool changed = false;
      b.Update(&changed);
      if (changed) frames.push_back(b.Frame());
      clock.clock.Advance(10);
    }
    return frames;
  }

  TempDir dir;
  platform::ScopedManualClock clock{1000};
};

TEST_F(ButtonTest, DefaultListsShowFrameZeroThenOneWhileHoveredAndStayPut) {
  Section()->Set(u"btn", u"4");
  Button b;
  ASSERT_TRUE(b.LoadImage(u"btn"));
  EXPECT_EQ(b.GetImage()->frameCount, 4u);
  EXPECT_EQ(b.GetValue(), -1);
  EXPECT_EQ(b.GetNormFrames(), (std::vector<int>{0, -1}));
  EXPECT_EQ(b.GetOnFrames(), (std::vector<int>{1, -1}));
  EXPECT_EQ(Run(b, 1000), (std::vector<uint32_t>{0}));  // one redraw after the load, then nothing
  b.SetPosition(10, 10);
  EXPECT_TRUE(b.UpdateHover(11, 15));
  EXPECT_EQ(Run(b, 1000), (std::vector<uint32_t>{1}));
  EXPECT_FALSE(b.UpdateHover(12, 15));  // the right half of the mask is 0
  EXPECT_EQ(Run(b, 1000), (std::vector<uint32_t>{0}));
}

TEST_F(ButtonTest, HoveredPairsAlternateEveryHundredMilliseconds) {
  Section()->Set(u"btn", u"4");
  Section()->Set(u"btn on", u"2, 100, 3, 100");
  Section()->Set(u"btn value", u"7");
  Button b;
  ASSERT_TRUE(b.LoadImage(u"btn"));
  EXPECT_EQ(b.GetValue(), 7);
  Run(b, 50);
  b.UpdateHover(0, 0);
  // The pair index is not reset by the hover change: the first step takes the pair after it.
  EXPECT_EQ(Run(b, 450), (std::vector<uint32_t>{3, 2, 3, 2, 3}));
}

TEST_F(ButtonTest, FramesOutsideTheStripLeaveTheShownFrame) {
  Section()->Set(u"btn", u"2");
  Section()->Set(u"btn norm", u"1, 50, 5, 50, -1, 50");
  Button b;
  ASSERT_TRUE(b.LoadImage(u"btn"));
  const std::vector<uint32_t> frames = Run(b, 400);
  for (uint32_t f : frames) EXPECT_EQ(f, 1u);
  EXPECT_FALSE(frames.empty());
  EXPECT_LT(b.Frame(), 2u);
}

TEST_F(ButtonTest, CheckSoundPlaysOnceWhenTheCursorComesOn) {
  Button b;
  ASSERT_TRUE(b.LoadImage(u"btn"));
  EXPECT_TRUE(b.UpdateHover(0, 0));
  EXPECT_TRUE(b.UpdateHover(1, 3));
  EXPECT_TRUE(b.IsHovered());
  EXPECT_EQ(b.sounds, 1);
  EXPECT_FALSE(b.UpdateHover(3, 3));
  EXPECT_FALSE(b.UpdateHover(-1, 3));
  EXPECT_EQ(b.sounds, 1);
  EXPECT_TRUE(b.UpdateHover(0, 9));
  EXPECT_EQ(b.sounds, 2);
}

TEST_F(ButtonTest, WithoutTheSectionTheStripStaysWholeAndNeedsItsHitMask) {
  Button b;
  ASSERT_TRUE(b.LoadImage(u"btn"));
  EXPECT_EQ(b.GetImage()->frameCount, 1u);
  EXPECT_TRUE(b.GetNormFrames().empty());
  EXPECT_EQ(b.GetValue(), -1);
  scene_testing::WriteGraphic(dir, "lonely", testing_support::MakeBmp32(4, 4, 0xFF000000u));
  scene_testing::PrepareGame(32, 32);
  Button without;
  EXPECT_FALSE(without.LoadImage(u"lonely"));
  EXPECT_FALSE(without.LoadImage(u"absent"));
}

class ThumbnailMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_testing::WriteGraphic(dir, "pic", testing_support::MakeBmp32(10, 10, 0xFF000000u));
    scene_testing::WriteGraphic(dir, "plain", testing_support::MakeBmp32(10, 10, 0xFF000000u));
    // Bottom row: nothing, +64; top row: white, +250.
    scene_testing::WriteGraphic(dir, "picm",
                                testing_support::MakeBmp8(2, 2, {0, 1, 2, 3}, {0x000000, 0x000040, 0x0000FF, 0x0000FA}));
    scene_testing::PrepareGame(10, 10);
    GetPlayFlags().current = kPlayThumbnail;
  }
  void TearDown() override { ResetPlayFlags(); }
  // The picture itself is kept out of the frame so that only the mask shows.
  UDIB DrawInto(const char16_t* name, int32_t x, int32_t y) {
    CImageObject o;
    EXPECT_TRUE(o.LoadImage(name));
    o.GetImage()->opacity = 0;
    UDIB frame;
    EXPECT_TRUE(frame.Create(10, 10, 0x80102030u));
    o.Draw(frame, x, y);
    return frame;
  }
  uint32_t Buffer(const UDIB& s, int x, int bufferRow) { return s.GetPixels32()[bufferRow * 10 + x]; }
  TempDir dir;
};

TEST_F(ThumbnailMaskTest, BlocksAreLeftLightenedOrWhitened) {
  UDIB frame = DrawInto(u"pic", 0, 0);
  EXPECT_EQ(Buffer(frame, 0, 0), 0x80102030u);
  EXPECT_EQ(Buffer(frame, 4, 4), 0x80102030u);
  EXPECT_EQ(Buffer(frame, 5, 0), 0x80506070u);
  EXPECT_EQ(Buffer(frame, 9, 4), 0x80506070u);
  EXPECT_EQ(Buffer(frame, 0, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Buffer(frame, 9, 9), 0x80FFFFFFu);
}

TEST_F(ThumbnailMaskTest, MaskSkippedWhollyOffTheEdgeAndMissingMaskDrawsAsOnScreen) {
  // One block column off the left edge skips as many mask columns as remain: nothing is drawn.
  UDIB shifted = DrawInto(u"pic", -5, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(shifted.GetPixels32()[i], 0x80102030u);
  UDIB plain = DrawInto(u"plain", 0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(plain.GetPixels32()[i], 0x80102030u);
  ResetPlayFlags();
  UDIB onScreen = DrawInto(u"pic", 0, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(onScreen.GetPixels32()[i], 0x80102030u);
}

}  // namespace
