// The level meter: the climb of one frame per more than 50 ms, the drop at once, a target past
// the strip, skip mode, reset, placing, and the saved level and target.
#include "ui/windows/level_meter_window.h"

#include "script/save_stream.h"
#include "menu_window_fixture.h"

namespace {

// Compares addresses, so a strip is recognised whatever frame it shows. The window's own image
// falls through to "base".
std::string Name(const Recording<CLevelMeterWindow>& w, const UDIB& p) {
  if (&p == &w.holdIcon.picture) return "hold";
  if (&p == &w.meterSprite) return "meter";
  if (&p == &w.levelSprite) return "level";
  return "base";
}

class LevelMeterTest : public MenuWindowTest {
 protected:
  void SetUp() override {
    MenuWindowTest::SetUp();
    ConfigSection* s = Section(u"levelmeter window");
    s->Set(u"base", u"*00FF00FF");
    // Five frames for the level and ten for the meter. Their positions differ from each other and
    // from the base position, so a test can tell whether they are used.
    s->Set(u"level", u"*111111FF, 5, 30, 30");
    s->Set(u"meter", u"*222222FF, 10, 31, 31");
    s->Set(u"hold icon", u"*FFFFFFFF");
    s->Set(u"hold pos", u"4, 5");
    s->Set(u"base pos", u"8, 9");
    meter.namer = Name;
    ASSERT_TRUE(meter.LoadImage(nullptr));
    meter.SetShown(true);
  }
  // One frame's update; whether it asked for a redraw.
  bool Step() {
    // Must start false, because a call that changes nothing is expected to leave it alone.
    bool changed = false;
    meter.Update(&changed);
    return changed;
  }
  uint32_t Shown() const { return meter.meterSprite.frame; }
  uint32_t LevelShown() const { return meter.levelSprite.frame; }

  Recording<CLevelMeterWindow> meter;
};

TEST_F(LevelMeterTest, ClimbsOneFramePerMoreThanFiftyMilliseconds) {
  // Starts the interval now, so that the first step also needs more than 50 ms.
  meter.lastStepTime = clock.clock.Milliseconds();
  meter.SetLevel(3, 6);
  std::vector<uint32_t> meters, levels;
  for (int i = 0; i < 6; ++i) {
    clock.clock.Advance(50);
    EXPECT_FALSE(Step()) << "a step after exactly 50 ms";
    clock.clock.Advance(1);
    EXPECT_TRUE(Step());
    meters.push_back(Shown());
    levels.push_back(LevelShown());
  }
  EXPECT_EQ(meters, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  // The level follows the meter in proportion, rounded down: frame * 3 / 6 gives 0 for frame 1, 1
  // for frames 2 and 3, and 3 at the target.
  EXPECT_EQ(levels, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3}));
  // With the target reached, elapsed time alone causes no step and no redraw.
  clock.clock.Advance(1000);
  EXPECT_FALSE(Step());
  EXPECT_EQ(meter.level, 3);
}

TEST_F(LevelMeterTest, DropsToALowerTargetAtOnce) {
  // Sets the shown frames directly, above the coming target, which saves climbing there first.
  meter.meterSprite.SelectFrame(6);
  meter.levelSprite.SelectFrame(3);
  // No time passes between here and Step, so the drop can't come from the 50 ms timer.
  meter.lastStepTime = clock.clock.Milliseconds();
  meter.SetLevel(1, 2);
  EXPECT_TRUE(Step());
  EXPECT_EQ(Shown(), 2u);
  EXPECT_EQ(LevelShown(), 1u);
  EXPECT_EQ(meter.level, 1);
  // Both strips' bounds: the level at (8, 9) with 12-pixel cells, the meter with 6-pixel ones.
  const auto& dirty = GetSystemParameter().dirtyRect;
  EXPECT_EQ(dirty.left, 8);
  EXPECT_EQ(dirty.top, 9);
  EXPECT_EQ(dirty.right, 8 + kGameWidth);
  // The pictures are 60 pixels high, so a level cell is 60 / 5 = 12 and a meter cell 60 / 10 = 6.
  // The union takes the taller one.
  EXPECT_EQ(dirty.bottom, 9 + 12);
}

TEST_F(LevelMeterTest, ATargetPastTheStripStopsAtItsLastFrame) {
  meter.SetLevel(20, 40);
  // Thirty steps are well beyond the nine that the ten-frame strip can take.
  for (int i = 0; i < 30; ++i) {
    clock.clock.Advance(51);
    Step();
  }
  EXPECT_EQ(Shown(), 9u);
  EXPECT_EQ(LevelShown(), 4u);
  // The stored target isn't cut to the strip; just the shown frame is limited.
  EXPECT_EQ(meter.meterTarget, 40u);
}

TEST_F(LevelMeterTest, NothingMovesWhileHidden) {
  meter.SetLevel(1, 2);
  meter.SetShown(false);
  clock.clock.Advance(100);
  EXPECT_FALSE(Step());
  EXPECT_EQ(Shown(), 0u);
  EXPECT_FALSE(DirtyTouched());
}

TEST_F(LevelMeterTest, DrawsItsPicturesInOrderAndShowsTheTargetWhileSkipping) {
  meter.SetLevel(2, 5);
  meter.Draw(target, 1, 1);
  // Without an Update both strips are still at frame 0. The draw origin adds to the positions: 8 +
  // 1 and 9 + 1, and for the hold icon 8 + 4 + 1 and 9 + 5 + 1.
  const std::vector<DrawnPicture> climbing = {
      {"base", 0, 9, 10}, {"hold", 1, 13, 15}, {"meter", 0, 9, 10}, {"level", 0, 9, 10}};
  EXPECT_EQ(meter.drawn, climbing);

  // While skipping, Draw itself moves the strips to their targets, with no Update and no time
  // passed.
  GetPlayFlags().current |= kPlaySkip;
  meter.held = 0;
  meter.drawn.clear();
  meter.Draw(target, 1, 1);
  const std::vector<DrawnPicture> skipping = {
      {"base", 0, 9, 10}, {"hold", 0, 13, 15}, {"meter", 5, 9, 10}, {"level", 2, 9, 10}};
  EXPECT_EQ(meter.drawn, skipping);

  meter.SetShown(false);
  meter.drawn.clear();
  meter.Draw(target, 1, 1);
  EXPECT_TRUE(meter.drawn.empty());
}

TEST_F(LevelMeterTest, ResetShowsFrameZeroAtOnce) {
  meter.SetLevel(4, 8);
  // Skipping is a quick way to get the strips to frame 8 before the reset.
  GetPlayFlags().current |= kPlaySkip;
  meter.Draw(target, 0, 0);
  ASSERT_EQ(Shown(), 8u);
  meter.ResetLevel();
  EXPECT_EQ(meter.level, 0);
  EXPECT_EQ(meter.meterTarget, 0u);
  EXPECT_EQ(Shown(), 0u);
  EXPECT_EQ(LevelShown(), 0u);
}

TEST_F(LevelMeterTest, ThePositionReplacesTheStripsOwnOffsets) {
  EXPECT_EQ(meter.levelSprite.offsetX, 8);
  EXPECT_EQ(meter.meterSprite.offsetY, 9);
  // The strips take the new position as it is, while the hold icon adds its own (4, 5): -4 + 4 = 0
  // and 100 + 5 = 105.
  meter.SetPosition(-4, 100);
  EXPECT_EQ(meter.levelSprite.offsetX, -4);
  EXPECT_EQ(meter.meterSprite.offsetY, 100);
  EXPECT_EQ(meter.holdIcon.picture.offsetX, 0);
  EXPECT_EQ(meter.holdIcon.picture.offsetY, 105);
}

TEST_F(LevelMeterTest, SavesTheHideWordLevelAndTargetAndShowsThemOnLoading) {
  meter.hideFlags = 2;
  meter.SetLevel(-3, 7);
  SaveWriter out;
  ASSERT_TRUE(meter.SaveState(out));
  // Three little-endian 32-bit words. The level is signed, so -3 is stored as FD FF FF FF.
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}));

  const std::vector<uint8_t> block = {0, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0};
  SaveReader in(block);
  ASSERT_TRUE(meter.LoadState(in));
  EXPECT_EQ(meter.hideFlags, 0u);
  EXPECT_EQ(meter.level, 3);
  EXPECT_EQ(meter.meterTarget, 6u);
  EXPECT_EQ(Shown(), 6u);
  EXPECT_EQ(LevelShown(), 3u);

  // Nine bytes hold two whole words and a quarter of the third. The load must fail without
  // applying the words already read, so hide word 1 and level 9 must not show up.
  const std::vector<uint8_t> shortBlock = {1, 0, 0, 0, 9, 0, 0, 0, 1};
  SaveReader shortIn(shortBlock);
  EXPECT_FALSE(meter.LoadState(shortIn));
  EXPECT_EQ(meter.hideFlags, 0u);
  EXPECT_EQ(meter.level, 3);
  EXPECT_EQ(Shown(), 6u);
}

TEST_F(LevelMeterTest, LayoutWithoutBaseFailsAndWithoutStripsStillRuns) {
  // Drops the fixture's section, so these windows see just what is set here.
  GetConfiguration().Clear();
  CLevelMeterWindow none;
  EXPECT_FALSE(none.LoadImage(nullptr));
  Section(u"levelmeter window")->Set(u"base", u"*00FF00FF");
  CLevelMeterWindow bare;
  ASSERT_TRUE(bare.LoadImage(nullptr));
  bare.SetShown(true);
  bare.SetLevel(1, 2);
  clock.clock.Advance(51);
  bool changed = false;
  bare.Update(&changed);
  EXPECT_EQ(bare.meterSprite.frame, 0u);
  GetPlayFlags().current |= kPlaySkip;
  bare.Draw(target, 0, 0);
  // The mask removes alpha. What remains is the green of the base, which shows that drawing works
  // with no strips loaded.
  EXPECT_EQ(target.GetPixels32()[0] & 0x00FFFFFFu, 0x0000FF00u);
}

}  // namespace
