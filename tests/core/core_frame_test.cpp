// Composing the frame: a redraw inside the dirty rectangle gives the same picture as a full
// redraw of the same scene, the frame is presented only when something changed, and the back
// surface keeps the scene without buttons.
#include <cstring>

#include "core_fixture.h"
#include "platform/processor/processor.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"

namespace {

// A picture whose every pixel differs from its neighbours, so that an offset or a missed row
// shows in a comparison.
std::vector<uint32_t> Pattern(int32_t width, int32_t height, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | ((static_cast<uint32_t>(i) * 2654435761u + seed) & 0xFFFFFFu);
  return px;
}

std::vector<uint8_t> Pixels(const UDIB& s) {
  const std::size_t n = static_cast<std::size_t>(s.Width()) * s.Height() * 4;
  return std::vector<uint8_t>(s.pixels, s.pixels + n);
}

class CoreFrameTest : public CoreTest {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    CoreTest::SetUp();
    // The plain blends unless a test asks for the MMX ones: their numbers are exact.
    previousCpu = platform::ForceCpuFeatures(platform::ForcedCpuState{true, platform::CpuFeatures{}, false});
    MmxAvailable = false;
    dir.WriteFile("graphics/bg01.bmp", testing_support::MakeBmp32(kWidth, kHeight, Pattern(kWidth, kHeight, 1)));
    dir.WriteFile("graphics/ev01.bmp", testing_support::MakeBmp32(40, 30, Pattern(40, 30, 7)));
    dir.WriteFile("graphics/ch01.bmp", testing_support::MakeBmp32(30, 50, Pattern(30, 50, 13)));
    ResetResourceManagerForTesting();
    WriteConfig("[main window]\r\nwidth=160\r\nheight=120\r\n");
    WriteLoopScript();
    OpenWindow(kWidth, kHeight);
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    CGVXXObjectManagerBasic& layers = core->GetLayerManager();
    ASSERT_NE(layers.CreateLayer(kLayerBackground, u"bg01", 0, 0, 0), nullptr);
    ASSERT_NE(layers.CreateLayer(kLayerImage, u"ev01", 20, 10, 0), nullptr);
    ASSERT_NE(layers.CreateLayer(kLayerImage, u"ch01", 100, 60, 0), nullptr);
  }

  void TearDown() override {
    CoreTest::TearDown();
    platform::ForceCpuFeatures(previousCpu);
    MmxAvailable = false;
  }

  platform::ForcedCpuState previousCpu;

  // The whole scene composed afresh into surfaces of its own.
  std::vector<uint8_t> FullRedraw() {
    UDIB frame, back;
    EXPECT_TRUE(frame.Create(kWidth, kHeight, 0));
    EXPECT_TRUE(back.Create(kWidth, kHeight, 0));
    core->RedrawAll(frame, back);
    return Pixels(frame);
  }
};

}  // namespace

TEST_F(CoreFrameTest, RedrawAllPresentsTheSceneAndLeavesItInTheBackSurface) {
  const std::size_t before = headless.display.presentCount;
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  ASSERT_EQ(headless.display.presentCount, before + 1);
  const auto& shown = headless.display.frames.back();
  EXPECT_EQ(shown.width, kWidth);
  // Top-left is the background, (25, 15) the first image, (105, 65) the second.
  const std::vector<uint32_t> bg = Pattern(kWidth, kHeight, 1);
  const std::vector<uint32_t> ev = Pattern(40, 30, 7);
  const std::vector<uint32_t> ch = Pattern(30, 50, 13);
  // Pattern rows are stored bottom-up; At counts from the top.
  auto top = [](const std::vector<uint32_t>& px, int w, int h, int x, int y) {
    return px[static_cast<std::size_t>(h - 1 - y) * w + x] & 0xFFFFFF;
  };
  EXPECT_EQ(shown.At(0, 0) & 0xFFFFFF, top(bg, kWidth, kHeight, 0, 0));
  EXPECT_EQ(shown.At(25, 15) & 0xFFFFFF, top(ev, 40, 30, 5, 5));
  EXPECT_EQ(shown.At(105, 65) & 0xFFFFFF, top(ch, 30, 50, 5, 5));
  EXPECT_EQ(shown.At(70, 100) & 0xFFFFFF, top(bg, kWidth, kHeight, 70, 100));
  EXPECT_EQ(Pixels(core->GetFrameSurface()), Pixels(core->GetBackSurface()));  // no buttons yet
}

TEST_F(CoreFrameTest, DirtyRectangleRedrawEqualsAFullRedraw) {
  for (bool mmx : {false, true}) {
  SCOPED_TRACE(mmx ? "MMX blends" : "plain blends");
  MmxAvailable = mmx;
  core->GetLayerManager().GetNode(1)->Basic()->SetPosition(20, 10);
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  // Move the first image; redraw only the old and the new place.
  UDIBNode* node = core->GetLayerManager().GetNode(1);
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->Basic(), nullptr);
  node->Basic()->SetPosition(60, 40);
  struct Rect {
    int32_t left, top, right, bottom;
  } rects[] = {
      {20, 10, 100, 70},          // the old and the new bounds together
      {0, 0, kWidth, kHeight},    // the whole frame
      {-50, -50, 1000, 1000},     // beyond the frame on every side: cut to it
  };
  const std::vector<uint8_t> expected = FullRedraw();
  for (const Rect& r : rects) {
    SCOPED_TRACE(r.left);
    core->RedrawRect(core->GetFrameSurface(), core->GetBackSurface(), r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(Pixels(core->GetFrameSurface()), expected);
    // The clip is back to the whole surface afterwards.
    EXPECT_EQ(core->GetFrameSurface().clipRight, kWidth);
    EXPECT_EQ(core->GetBackSurface().clipBottom, kHeight);
  }
  }
}

TEST_F(CoreFrameTest, AMovedImageLeavesNoTrailWhereNoBackgroundIsBehindIt) {
  core->GetLayerManager().SetLayerState(0, -1);  // no background: black behind the images
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  core->GetLayerManager().GetNode(0)->Basic()->SetPosition(60, 40);
  core->RedrawRect(core->GetFrameSurface(), core->GetBackSurface(), 20, 10, 100, 70);
  EXPECT_EQ(Pixels(core->GetFrameSurface()), FullRedraw());
}

TEST_F(CoreFrameTest, EmptyDirtyRectangleDrawsNothing) {
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  const std::vector<uint8_t> before = Pixels(core->GetFrameSurface());
  core->GetLayerManager().GetNode(1)->Basic()->SetPosition(60, 40);
  // The empty value: left = width, top = height, right = bottom = 0.
  core->RedrawRect(core->GetFrameSurface(), core->GetBackSurface(), kWidth, kHeight, 0, 0);
  EXPECT_EQ(Pixels(core->GetFrameSurface()), before);
}

TEST_F(CoreFrameTest, WaitModeRedrawsAMovingLayerAndPresentsOnlyWhileItChanges) {
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  CSystemParameter& p = GetSystemParameter();
  p.coreMode = kModeWait;
  core->SetWaitDeadline(kWaitUntilIdle);
  // A straight move of the first image to (60, 40) over 0.5 s.
  core->GetLayerManager().StartAction(1, 0, 5, 60, 40, 0);
  std::size_t presented = headless.display.presentCount;
  int steps = 0;
  for (int frame = 0; frame < 60 && p.coreMode == kModeWait; ++frame) {
    clock.clock.Advance(16);
    core->Update();
    if (headless.display.presentCount > presented) {
      ++steps;
      presented = headless.display.presentCount;
      // Every presented step equals a full redraw of the scene as it stands.
      // A copy: the full redraw below presents too and may move the recorded frames.
      const auto shown = headless.display.frames.back();
      const std::vector<uint8_t> full = FullRedraw();
      presented = headless.display.presentCount;
      UDIB flipped;
      ASSERT_TRUE(flipped.Create(kWidth, kHeight, 0));
      for (int y = 0; y < kHeight; ++y)
        std::memcpy(flipped.pixels + static_cast<std::size_t>(kHeight - 1 - y) * kWidth * 4,
                    &shown.pixels[static_cast<std::size_t>(y) * kWidth * 4], kWidth * 4);
      ASSERT_EQ(Pixels(flipped), full) << "frame " << frame;
    }
  }
  EXPECT_GE(steps, 1);
  // The move is over: the idle wait has ended and nothing more is presented.
  EXPECT_EQ(p.coreMode, kModeScript);
  EXPECT_EQ(core->GetLayerManager().GetNode(1)->Basic()->GetX(), 60);
  p.coreMode = kModeClickWait;
  const std::size_t after = headless.display.presentCount;
  for (int i = 0; i < 5; ++i) {
    clock.clock.Advance(16);
    core->Update();
  }
  EXPECT_EQ(headless.display.presentCount, after);
}

TEST_F(CoreFrameTest, TheLayersStandStillWhileAScreenIsOpen) {
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  GetSystemParameter().coreMode = kModeClickWait;
  core->GetLayerManager().StartAction(1, 0, 5, 60, 40, 0);
  GetPlayFlags().current = kScreenBackLog;
  for (int i = 0; i < 10; ++i) {
    clock.clock.Advance(100);
    core->Update();
  }
  EXPECT_EQ(core->GetLayerManager().GetNode(1)->Basic()->GetX(), 20);
  GetPlayFlags().current = 0;
  core->Update();  // the move starts on its first step and goes on with the time
  clock.clock.Advance(100);
  core->Update();
  EXPECT_NE(core->GetLayerManager().GetNode(1)->Basic()->GetX(), 20);
}

TEST_F(CoreFrameTest, ATransitionShowsTheAfterImageAndRebuildsTheBackSurface) {
  core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  const std::vector<uint8_t> scene = Pixels(core->GetBackSurface());
  core->GetBackSurface().Clear();
  core->StartTransition(2, 300.0);
  EXPECT_TRUE(core->IsTransitionRunning());
  core->EndTransition();
  EXPECT_FALSE(core->IsTransitionRunning());
  EXPECT_EQ(Pixels(core->GetBackSurface()), scene);
}

TEST_F(CoreFrameTest, AScriptedTransitionPresentsItsNewSceneAtOnce) {
  // Restart on a script that shows the background and then makes a transition to it.
  core->Release();
  core.reset();
  GetSystemParameter().script.Unload();
  testing_support::ScriptBuilder b;
  b.Label(u"boot");
  b.Command(30, {b.String(u"bg01"), kLayerBackground});
  b.Command(39, {2, 5});
  b.Label(u"idle");
  b.Command(42);
  b.ToOffset(4, u"idle");
  b.Write();
  core = std::make_unique<CGVXXCoreBasic>();
  ASSERT_TRUE(core->Init());

  const std::size_t before = headless.display.presentCount;
  core->Update();  // the image command: the scene changes, nothing is shown
  EXPECT_EQ(headless.display.presentCount, before);
  EXPECT_TRUE(core->IsSceneUnpresented());
  core->Update();  // the transition starts
  EXPECT_TRUE(core->IsTransitionRunning());
  clock.clock.Advance(600);
  core->Update();  // it has run out: the new scene is presented
  ASSERT_EQ(headless.display.presentCount, before + 1);
  EXPECT_FALSE(core->IsTransitionRunning());
  EXPECT_FALSE(core->IsSceneUnpresented());
  const std::vector<uint32_t> bg = Pattern(kWidth, kHeight, 1);
  EXPECT_EQ(headless.display.frames.back().At(3, 2) & 0xFFFFFF,
            bg[static_cast<std::size_t>(kHeight - 1 - 2) * kWidth + 3] & 0xFFFFFF);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}
