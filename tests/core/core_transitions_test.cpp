// Transitions on a running core: steps on the clock and the final picture, each kind's effect,
// the backwards kinds, the cases that end at once, and the snapshot files.
#include <cmath>
#include <limits>

#include "core_fixture.h"
#include "core/engine_keys.h"
#include "graphics/effect.h"
#include "platform/files/files.h"
#include "platform/processor/processor.h"

namespace {

// Runs screen transitions on a headless core whose clock moves only when a test advances it, so
// elapsed time and progress are exact. The fixture puts a known old scene on the back surface, a
// new scene on the after-image surface and a rule on the work surface. A test then starts a
// transition, advances the clock, calls Update and compares the frame surface with pixels copied
// or computed by the test itself. Input, progress steps and refused transitions are checked the
// same way. The last tests save surfaces as bitmap files and look at their names, contents and
// failure messages.
constexpr int kWidth = 64;
// Must agree with the height in the config text written by SetUp, as kWidth must with the width
// there; the pixel helpers also count on this size.
constexpr int kHeight = 48;

// Makes inherited surfaces, progress and the input flag reachable from the tests without changing
// any behaviour.
class TransitionCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::afterImageSurface;
  using CGVXXCoreBasic::InputThisFrame;
  using CGVXXCoreBasic::transitionProgress;
  using CGVXXCoreBasic::workSurface;
};

// The surface must hold at least kWidth * kHeight pixels. The multiplier is odd, so within the low
// 24 bits different indexes give different colours, and two seeds differ at every pixel: pixel 0
// is 0xFF000001 for seed 1 and 0xFF00004D for seed 77. A pixel taken from the wrong scene
// therefore shows up in a comparison.
void FillPattern(UDIB& s, uint32_t seed) {
  uint32_t* p = s.GetPixels32();
  for (int i = 0; i < kWidth * kHeight; ++i) p[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed) & 0xFFFFFFu);
}

// Returns a copy, so a picture taken before a transition stays comparable after the surface is
// drawn over.
std::vector<uint32_t> PixelsOf(const UDIB& s) {
  const uint32_t* p = s.GetPixels32();
  return std::vector<uint32_t>(p, p + kWidth * kHeight);
}

class CoreTransitionsTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // With no processor features reported, the results don't depend on the machine running the
    // test. The call hands back the state before it, which TearDown restores.
    previousCpu = platform::ForceCpuFeatures(platform::ForcedCpuState{true, platform::CpuFeatures{}, false});
    MmxAvailable = false;
    GetSystemParameter().baseDir.clear();
    // The config has to be on disk before Init, and the script as well.
    WriteConfig("[main window]\r\nwidth=64\r\nheight=48\r\n");
    WriteLoopScript();
    OpenWindow(kWidth, kHeight);
    core = std::make_unique<TransitionCore>();
    ASSERT_TRUE(core->Init());
    // The case table further down switches this off for one entry and sets it anew for each.
    GetSystemParameter().transitionsEnabled = 1;
    // The two pictures and a rule: the old scene on the back surface, the new one after it.
    FillPattern(core->GetBackSurface(), 1);
    Core().afterImageSurface.Create(kWidth, kHeight, 0);
    FillPattern(Core().afterImageSurface, 77);
    Core().workSurface.Create(kWidth, kHeight, 0);
    FillPattern(Core().workSurface, 5);
    // The visible picture starts as the old scene, which matters to effects that draw over the
    // previous frame.
    core->GetFrameSurface().Copy(core->GetBackSurface());
  }
  void TearDown() override {
    CoreTest::TearDown();
    platform::ForceCpuFeatures(previousCpu);
    MmxAvailable = false;
  }
  // The cast is valid because SetUp puts a TransitionCore into core.
  TransitionCore& Core() { return static_cast<TransitionCore&>(*core); }
  // Counts presents since the display began, so tests compare it with an earlier reading.
  std::size_t Frames() const { return headless.display.presentCount; }

  platform::ForcedCpuState previousCpu;
};

TEST_F(CoreTransitionsTest, AShortTransitionStepsEachFrameThenShowsTheNewScene) {
  const std::vector<uint32_t> target = PixelsOf(Core().afterImageSurface);
  core->StartTransition(2, 100.0);
  ASSERT_TRUE(core->IsTransitionRunning());
  const std::size_t before = Frames();
  int steps = 0;
  // With 16 ms a frame, the updates at 16, 32, 48, 64, 80 and 96 ms leave the fade running and the
  // one at 112 ms ends it: six steps and seven presents. The limit of 20 keeps a fade that never
  // ends from hanging the test.
  for (int frame = 0; frame < 20 && core->IsTransitionRunning(); ++frame) {
    clock.clock.Advance(16);
    core->Update();
    if (core->IsTransitionRunning()) {
      ++steps;
      // An intermediate step must not already show the finished picture.
      EXPECT_NE(PixelsOf(core->GetFrameSurface()), target);
    }
  }
  EXPECT_FALSE(core->IsTransitionRunning());
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(Frames(), before + 7);
  EXPECT_EQ(PixelsOf(core->GetFrameSurface()), target);
}

TEST_F(CoreTransitionsTest, AClickInALaterFrameEndsAFadeThatAClickStarted) {
  const std::vector<uint32_t> target = PixelsOf(Core().afterImageSurface);
  window.active = true;
  // The click that started the fade was taken in this frame (as a load from the screen is).
  Core().InputThisFrame() = true;
  // At 25.5 seconds the fade can't run out by itself during the test, so an end must come from the
  // key.
  core->StartTransition(2, 25500.0);
  clock.clock.Advance(16);
  // The update begins a new frame and so releases the input flag set above; without it the key
  // below would be dropped.
  core->Update();
  ASSERT_TRUE(core->IsTransitionRunning());
  core->PushButton(kKeyConfirm);
  EXPECT_FALSE(core->IsTransitionRunning());
  clock.clock.Advance(16);
  core->Update();
  EXPECT_EQ(PixelsOf(core->GetFrameSurface()), target);
  // Still one key a frame: a second key in the same frame is dropped.
  core->StartTransition(2, 25500.0);
  clock.clock.Advance(16);
  core->Update();
  core->PushButton(kKeyConfirm);
  ASSERT_FALSE(core->IsTransitionRunning());
  // No update has run since the last key, so the frame's input is still used up and this new fade
  // survives the next press.
  core->StartTransition(2, 25500.0);
  core->PushButton(kKeyConfirm);
  EXPECT_TRUE(core->IsTransitionRunning());
}

TEST_F(CoreTransitionsTest, AStepIsDrawnOnlyWhenTheProgressChanges) {
  core->StartTransition(2, 25500.0);  // one progress step every 100 ms
  // 150 ms gives progress 1. At 190 ms it is still 1, so nothing is presented; at 210 ms it
  // becomes 2 and one more frame appears.
  clock.clock.Advance(150);
  core->Update();
  const std::size_t after = Frames();
  EXPECT_EQ(Core().transitionProgress, 1);
  clock.clock.Advance(40);
  core->Update();
  EXPECT_EQ(Frames(), after);
  clock.clock.Advance(20);
  core->Update();
  EXPECT_EQ(Frames(), after + 1);
  EXPECT_EQ(Core().transitionProgress, 2);
}

TEST_F(CoreTransitionsTest, EveryKindDrawsItsEffectAtTheProgress) {
  CEffect& effect = *core->GetTransition();
  std::vector<uint32_t> expected(kWidth * kHeight);
  // These pointers are taken once for all kinds, so the loop may refill the surfaces but must not
  // create them again.
  const uint32_t* from = core->GetBackSurface().GetPixels32();
  const uint32_t* to = Core().afterImageSurface.GetPixels32();
  const uint32_t* work = Core().workSurface.GetPixels32();
  for (int kind = 1; kind <= 26; ++kind) {
    SCOPED_TRACE(kind);
    // Gives each kind the same old scene, whatever the previous round left there.
    FillPattern(core->GetBackSurface(), 1);
    expected = PixelsOf(core->GetFrameSurface());  // the dissolves draw over the last step
    core->StartTransition(kind, 255.0);  // progress = elapsed milliseconds
    clock.clock.Advance(100);
    core->Update();
    ASSERT_TRUE(core->IsTransitionRunning());
    const int a = 100;
    // Taken after the assignment to expected, which may replace the vector's buffer.
    uint32_t* e = expected.data();
    switch (kind) {
      case 1: effect.DitherDissolve(e, from, to, a); break;
      case 2: effect.CrossFade(e, from, to, a); break;
      case 3: effect.RuleWipe(e, from, to, work, a); break;
      case 4: effect.SoftRuleWipe(e, from, to, work, a); break;
      case 5: effect.ShakeXY(e, to, a); break;
      case 6: effect.ShakeX(e, to, a); break;
      case 7: effect.ShakeY(e, to, a); break;
      case 8: effect.Mosaic(e, to, a); break;
      // The backwards kinds run the same effect from the other end: at progress 100 they draw
      // level 155.
      case 9: effect.Mosaic(e, to, 255 - a); break;
      case 10: effect.VerticalBlinds(e, from, to, a); break;
      case 11: effect.BlindsUp(e, from, to, a); break;
      case 12: effect.BlindsDown(e, from, to, a); break;
      case 13: effect.AddFade(e, from, to, a); break;
      case 14: effect.SubtractFade(e, from, to, a); break;
      case 15: effect.Rotate(e, to, a); break;
      case 16: effect.StarWipe(e, from, to, a); break;
      case 17: effect.SwirlStarWipe(e, from, to, a); break;
      case 18: effect.ZoomIn(e, to, a); break;
      case 19: effect.ZoomIn(e, to, 255 - a); break;
      case 20: effect.ZoomFromCentre(e, to, 255 - a); break;
      case 21: effect.ZoomFromCentre(e, to, a); break;
      case 22: effect.Blur(e, to, a); break;
      case 23: effect.GridDissolve(e, from, to, a); break;
      case 24: effect.Fade(e, to, a); break;
      case 25: effect.MagnifyFade(e, to, work, a); break;
      case 26: effect.TileFlip(e, from, to, a); break;
    }
    // The shakes draw random offsets and the magnify fade keeps its level from step to step:
    // those only have to be running.
    const bool repeatable = !(kind >= 5 && kind <= 7) && kind != 25;
    if (repeatable) {
      EXPECT_EQ(PixelsOf(core->GetFrameSurface()), expected);
    }
    // Ends the kind before the next round starts another.
    core->EndTransition();
  }
}

TEST_F(CoreTransitionsTest, TransitionsThatCannotRunShowTheNewSceneAtOnce) {
  const std::vector<uint32_t> target = PixelsOf(Core().afterImageSurface);
  struct Case {
    const char* what;
    int32_t kind;
    double duration;
    bool off, skip, smallRule;
  } cases[] = {
      {"kind 0", 0, 500, false, false, false},
      {"no duration", 2, 0, false, false, false},
      {"negative duration", 2, -300, false, false, false},
      {"not a number", 2, std::numeric_limits<double>::quiet_NaN(), false, false, false},
      {"unknown kind", 27, 500, false, false, false},
      {"negative kind", -1, 500, false, false, false},
      {"transitions off", 2, 500, true, false, false},
      {"skipping", 2, 500, false, true, false},
      {"rule of another size", 3, 500, false, false, true},
      {"weights of another size", 25, 500, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A third pattern covers the frame, so the new scene left by the previous case can't pass for
    // this one's result.
    FillPattern(core->GetFrameSurface(), 9);
    GetSystemParameter().transitionsEnabled = c.off ? 0 : 1;
    GetPlayFlags().current = c.skip ? kPlaySkip : 0;
    if (c.smallRule) Core().workSurface.Create(8, 8, 0);
    core->StartTransition(c.kind, c.duration);
    // 100 ms is well short of the 500 ms most cases ask for, so a transition wrongly started would
    // still be running here.
    clock.clock.Advance(100);
    core->Update();
    EXPECT_FALSE(core->IsTransitionRunning());
    EXPECT_EQ(PixelsOf(core->GetFrameSurface()), target);
    // Restores the full size for the next case; its contents don't matter, since no case here gets
    // as far as using the rule.
    Core().workSurface.Create(kWidth, kHeight, 0);
    GetPlayFlags().current = 0;
  }
}

TEST_F(CoreTransitionsTest, SnapshotNamesCarryTheTimeAndTheCounter) {
  platform::LocalTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 4;
  t.hour = 5;
  t.minute = 6;
  t.second = 7;
  // Two-digit year, month and day, then the time, then a three-digit counter, all padded with
  // zeros: 2026-03-04 05:06:07 with counter 12 gives 260304_050607_012.
  EXPECT_EQ(SnapshotFileName(t, 12), u"ss260304_050607_012.bmp");
  t.year = 1999;
  t.month = 12;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  EXPECT_EQ(SnapshotFileName(t, 0), u"ss991231_235958_000.bmp");
}

TEST_F(CoreTransitionsTest, TwoSnapshotsInOneSecondDifferInTheCounter) {
  platform::LocalTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 18;
  t.hour = 22;
  t.minute = 1;
  t.second = 2;
  // The local time is pinned, so both names share their time part and the counter alone can tell
  // them apart.
  clock.clock.SetLocalTime(t);
  ASSERT_TRUE(core->SaveSnapshot());
  ASSERT_TRUE(core->SaveSnapshot(&Core().afterImageSurface));
  const auto files = platform::files::List(u"snapshot\\ss261218_220102_*.bmp", platform::files::ListKind::Files);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0], files[1]);
  for (const auto& name : files) {
    // Narrowing character by character works because these names are plain ASCII.
    const std::vector<uint8_t> bmp = dir.ReadFile("snapshot/" + std::string(name.begin(), name.end()));
    // Guards the reads below: 54 bytes are the 14-byte file header and the 40-byte info header,
    // and offset 28 holds the bits per pixel.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[28], 24);
    // Rows are padded to a multiple of four bytes. 64 * 3 = 192 needs no padding, so the file has
    // 54 + 192 * 48 = 9270 bytes.
    EXPECT_EQ(bmp.size(), 54u + static_cast<std::size_t>((kWidth * 3 + 3) & ~3) * kHeight);
  }
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTransitionsTest, AFailedSnapshotSaysSoAndLeavesNoFile) {
  // The folder cannot be made where a file of its name stands.
  dir.WriteFile("snapshot", std::string_view("x"));
  EXPECT_FALSE(core->SaveSnapshot());
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"スナップショットが保存できませんでした。");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");

  // A picture that cannot be written leaves no file behind.
  ASSERT_TRUE(platform::files::DeleteFile(u"snapshot"));
  // A surface never given a size has no picture to write.
  UDIB empty;
  EXPECT_FALSE(core->SaveSnapshot(&empty));
  // The count includes the message from the first failure.
  EXPECT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_TRUE(platform::files::List(u"snapshot\\*", platform::files::ListKind::Files).empty());
}

}  // namespace
