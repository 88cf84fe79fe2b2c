// The main window: the letterbox, the cursor conversions both ways, the start-up choice between
// window and full screen in each screen mode, and the confirm input.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "platform/text/text.h"
#include "platform/events/virtual_keys.h"
#include "settings/configuration.h"
#include "support/config_builder.h"

namespace {

using Form = platform::HeadlessDisplay::Form;

class MainWindowTest : public ShellTest {};

// The scale is the smaller of the two side ratios, and the space left over is split evenly. For
// 800 x 600 in 1920 x 1080 the ratios are 2.4 and 1.8, so the picture is 1440 x 1080 with (1920 -
// 1440) / 2 = 240 on the left. In 600 x 1000 the width decides: 0.75 gives 600 x 450, with 275
// above. An empty client area still reports success, with an empty rectangle.
TEST_F(MainWindowTest, LetterboxFitsTheGameIntoTheClientArea) {
  struct Case {
    int gameW, gameH, clientW, clientH;
    platform::Rect expect;
  } cases[] = {
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},
      {800, 600, 1280, 1024, {0, 32, 1280, 960}},
      {800, 600, 800, 600, {0, 0, 800, 600}},
      {640, 480, 1920, 1200, {160, 0, 1600, 1200}},
      {800, 600, 600, 1000, {0, 275, 600, 450}},
      {800, 600, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    OpenWindow(c.gameW, c.gameH);
    // Sets the client area directly, so each case gets its size without a real mode switch.
    GetMainWindow().PlaceFullScreen({0, 0, c.clientW, c.clientH});
    platform::Rect r;
    ASSERT_TRUE(GetMainWindow().GetPresentRect(r.x, r.y, r.width, r.height));
    EXPECT_EQ(r, c.expect) << c.gameW << "x" << c.gameH << " in " << c.clientW << "x" << c.clientH;
    // The next case opens a window with another game size, so this one has to go first.
    GetMainWindow().Destroy();
  }
}

TEST_F(MainWindowTest, PresentDrawsIntoTheLetterboxAndNothingWhenItIsEmpty) {
  OpenWindow(4, 2);
  // Bottom-up rows: the stored first row is the bottom one.
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0,
                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 0, 0, 0, 0};
  // The pitch of 20 is 4 pixels of 4 bytes plus 4 bytes of padding. Stepping by 16 instead would
  // start the second row in the padding, and the top left pixel would read 0.
  GetMainWindow().PresentFrame(pixels, 4, 2, 20);
  ASSERT_EQ(headless.display.frames.size(), 1u);
  const auto& f = headless.display.frames[0];
  EXPECT_EQ(f.dst, (platform::Rect{0, 0, 4, 2}));
  EXPECT_EQ(f.At(0, 0), 0x18171615u);  // top left is the first pixel of the stored second row
  EXPECT_EQ(f.At(3, 1), 0x100F0E0Du);

  GetMainWindow().PlaceFullScreen({0, 0, 0, 0});
  GetMainWindow().PresentFrame(pixels, 4, 2, 20);
  // The count stays at 1: with an empty client area no frame reaches the display.
  EXPECT_EQ(headless.display.frames.size(), 1u);
}

// In bilinear mode with a working kernel the frame is enlarged before it is handed over, so the
// display receives a picture of the letterbox size. In the other cases it receives the 4 x 2
// original and the display's stretch enlarges it.
TEST_F(MainWindowTest, ScreenModeTwoScalesTheFrameToTheLetterboxFirst) {
  // A 4 x 2 game: the bottom row black, the top row white (alpha alike).
  std::vector<uint32_t> pixels = {0, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels.data());
  CMainWindow& mw = GetMainWindow();
  // The main window is shared between tests, so the kernel chosen before is kept here and put back
  // at the end together with the desktop screen mode.
  const ScalerKernel chosen = mw.frameScaler.Selected();
  struct Case {
    int mode;
    ScalerKernel kernel;
    int clientW, clientH;
    int wantW, wantH;  // the picture handed to the stretch
  } cases[] = {
      {kScreenModeBilinear, ScalerKernel::kSse2, 8, 4, 8, 4},
      {kScreenModeBilinear, ScalerKernel::kMmx, 12, 6, 12, 6},
      {kScreenModeBilinear, ScalerKernel::kPlain, 8, 4, 4, 2},   // no scaler: the stretch does it
      {kScreenModeBilinear, ScalerKernel::kSse2, 4, 2, 4, 2},    // letterbox of the game size
      {kScreenModeDesktop, ScalerKernel::kSse2, 8, 4, 4, 2},
  };
  for (const Case& c : cases) {
    OpenWindow(4, 2);
    mw.screenMode = c.mode;
    mw.frameScaler.Select(c.kernel);
    mw.PlaceFullScreen({0, 0, c.clientW, c.clientH});
    // Drops whatever was recorded before, so that the single frame counted below is the one from
    // this case.
    headless.display.frames.clear();
    mw.PresentFrame(bytes, 4, 2, 16);
    ASSERT_EQ(headless.display.frames.size(), 1u);
    const auto& f = headless.display.frames[0];
    // The target rectangle is the same whether the scaler or the stretch enlarges; only the size
    // of the source picture tells the two apart.
    EXPECT_EQ(f.dst, (platform::Rect{0, 0, c.clientW, c.clientH}));
    ASSERT_EQ(f.width, c.wantW) << c.clientW;
    ASSERT_EQ(f.height, c.wantH);
    EXPECT_EQ(f.At(0, 0), 0xFFFFFFFFu);             // top row white
    EXPECT_EQ(f.At(f.width - 1, f.height - 1), 0u);  // bottom row black
    // Only the 8 x 4 case gets here. The outer rows of the result match the outer rows of the
    // source exactly, which leaves two blended rows between them.
    if (f.height == 4) {
      // The middle rows lie two thirds and a third of the way up: weights 170 and 85 of 256.
      EXPECT_EQ(f.At(3, 1), 0xA9A9A9A9u);  // (255 × 170) >> 8
      EXPECT_EQ(f.At(3, 2), 0x54545454u);  // (255 × 85) >> 8
    }
    mw.Destroy();
  }
  mw.frameScaler.Select(chosen);
  mw.screenMode = kScreenModeDesktop;
}

// The letterbox offset is taken off and the rest divided by the scale of 1.8, rounding down: 1679
// gives 1439 / 1.8 = 799.4, so 799. Positions in the bars still convert and may lie outside the
// game: 230 gives -10 / 1.8 = -5.6, which becomes -6 and not -5, and 1680 gives 800, one past the
// last column.
TEST_F(MainWindowTest, CursorConvertsBetweenWindowAndGamePixels) {
  OpenWindow(800, 600);
  GetMainWindow().PlaceFullScreen({0, 0, 1920, 1080});  // letterbox 240, 0, 1440 x 1080
  struct Case {
    int cx, cy, gx, gy;
  } cases[] = {
      {240, 0, 0, 0}, {960, 540, 400, 300}, {1679, 1079, 799, 599}, {230, 540, -6, 300}, {1680, 0, 800, 0},
  };
  for (const Case& c : cases) {
    headless.display.cursorX = c.cx;
    headless.display.cursorY = c.cy;
    GamePoint p;
    ASSERT_TRUE(GetMainWindow().CursorToGame(p));
    EXPECT_EQ(p.x, c.gx) << c.cx;
    EXPECT_EQ(p.y, c.gy) << c.cy;
  }
  // The way back multiplies and then adds the offset: 400 × 1.8 + 240 = 960.
  ASSERT_TRUE(GetMainWindow().GameToCursor({400, 300}));
  EXPECT_EQ(headless.display.cursorX, 960);
  EXPECT_EQ(headless.display.cursorY, 540);
  ASSERT_TRUE(GetMainWindow().GameToCursor({1, 1}));
  EXPECT_EQ(headless.display.cursorX, 241);  // floor(1.8) + 240
  EXPECT_EQ(headless.display.cursorY, 1);
}

TEST_F(MainWindowTest, WindowModeCentresTheGameSizeInTheWorkArea) {
  // Odd sizes show that halves round down: (1921 - 800) / 2 = 560.5 becomes 560, and (1081 - 600)
  // / 2 = 240.5 becomes 240.
  headless.display.screen = {1921, 1081};
  OpenWindow(800, 600);
  EXPECT_EQ(headless.display.form, Form::kWindowed);
  EXPECT_EQ(headless.display.windowPos, (platform::Rect{560, 240, 800, 600}));
  EXPECT_EQ(GetMainWindow().fullScreenActive, 0);
}

// One start-up: the fields up to modeChangeFails are the input, those from form to effectiveMode
// the expected result. The last field is input again and has a default, so that most rows can
// leave it out.
struct StartCase {
  // Becomes the suffix of the test's name, so it must be unique within the suite.
  const char* name;
  int screenMode;
  bool savedFull;
  int gameW, gameH;
  bool modeChangeSupported, modeChangeFails;
  Form form;
  platform::Rect area;
  // The stored choice after the start, which may differ from savedFull: a game as large as the
  // screen turns it on, a failed resolution change turns it off.
  int fullScreenAfter;
  int boxes;
  // The screen mode really in use. A requested mode 0 becomes 1 when the display cannot change
  // modes or has none of the game's size, but stays 0 when the change is tried and fails.
  int effectiveMode;
  bool noModeOfTheGameSize = false;  // the display has only other modes
};

class StartupModeTest : public ShellTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartupModeTest, OpensInTheRightForm) {
  const StartCase& c = GetParam();
  testing_support::ConfigBuilder cfg;
  cfg.Section(u"main window")
      .Key(u"width", platform::text::FromUtf8(std::to_string(c.gameW)))
      .Key(u"height", platform::text::FromUtf8(std::to_string(c.gameH)));
  // The game size comes from the configuration, so this and the parameters below must be set
  // before CreateMainWindow.
  ASSERT_TRUE(GetConfiguration().LoadFromBytes(cfg.Bytes()));
  GetSystemParameter().screenMode = static_cast<uint8_t>(c.screenMode);
  GetSystemParameter().fullScreen = c.savedFull ? 1 : 0;
  headless.display.modeChangeSupported = c.modeChangeSupported;
  headless.display.failModeChange = c.modeChangeFails;
  // The replaced list does contain 1024 x 768, so the last row, whose game has that size, keeps
  // mode 0 although it sets this flag.
  if (c.noModeOfTheGameSize) headless.display.displayModes = {{1920, 1080}, {1024, 768}};

  ASSERT_TRUE(CreateMainWindow(kShowNormal));
  DrainQueue();  // the display-change message of a changed resolution completes the switch
  EXPECT_EQ(headless.display.form, c.form);
  EXPECT_EQ(headless.display.windowPos, c.area);
  EXPECT_EQ(GetSystemParameter().fullScreen, c.fullScreenAfter);
  EXPECT_EQ(static_cast<int>(dialogs.dialogs.boxes.size()), c.boxes);
  EXPECT_EQ(GetMainWindow().screenMode, c.effectiveMode);
  EXPECT_GE(headless.display.raised, 1);
}

// A window of 800 x 600 on the 1920 x 1080 screen lands at 560, 240. Full screen is forced only
// when the game fills both sides: 1920 x 600 still opens as a window.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupModeTest,
    ::testing::Values(
        StartCase{"Desktop_SavedWindow", 1, false, 800, 600, true, false, Form::kWindowed, {560, 240, 800, 600}, 0, 0, 1},
        StartCase{"Desktop_SavedFull", 1, true, 800, 600, true, false, Form::kFullScreen, {0, 0, 1920, 1080}, 1, 0, 1},
        StartCase{"Desktop_GameAsLargeAsScreen", 1, false, 1920, 1080, true, false, Form::kFullScreen, {0, 0, 1920, 1080}, 1, 0, 1},
        StartCase{"Desktop_GameWiderOnly", 1, false, 1920, 600, true, false, Form::kWindowed, {0, 240, 1920, 600}, 0, 0, 1},
        StartCase{"Bilinear_SavedFull", 2, true, 800, 600, true, false, Form::kFullScreen, {0, 0, 1920, 1080}, 1, 0, 2},
        StartCase{"Change_SavedWindow", 0, false, 800, 600, true, false, Form::kWindowed, {560, 240, 800, 600}, 0, 0, 0},
        StartCase{"Change_SavedFull", 0, true, 800, 600, true, false, Form::kFullScreen, {0, 0, 800, 600}, 1, 0, 0},
        StartCase{"Change_FailsOpensWindow", 0, true, 800, 600, true, true, Form::kWindowed, {560, 240, 800, 600}, 0, 1, 0},
        StartCase{"Change_UnsupportedUsesDesktop", 0, true, 800, 600, false, false, Form::kFullScreen, {0, 0, 1920, 1080}, 1, 0, 1},
        StartCase{"Change_NoModeOfTheGameSizeUsesDesktop", 0, true, 800, 600, true, false, Form::kFullScreen, {0, 0, 1920, 1080}, 1, 0, 1, true},
        StartCase{"Change_AModeOfTheGameSize", 0, true, 1024, 768, true, false, Form::kFullScreen, {0, 0, 1024, 768}, 1, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With the buttons swapped the right one confirms and the left one does not. The keys do not
// depend on the swap: Return confirms with it on.
TEST_F(MainWindowTest, ConfirmInputFollowsTheSwappedButtons) {
  namespace vk = platform::vk;
  struct Case {
    std::set<int> held;
    bool swapped, expect;
  } cases[] = {
      {{}, false, false},           {{vk::kLButton}, false, true}, {{vk::kRButton}, false, false},
      {{vk::kLButton}, true, false}, {{vk::kRButton}, true, true},  {{vk::kSpace}, false, true},
      {{vk::kReturn}, true, true},  {{vk::kControl}, false, false},
  };
  for (const Case& c : cases) {
    headless.keys.held = c.held;
    headless.keys.swapped = c.swapped;
    EXPECT_EQ(IsConfirmInputHeld(), c.expect);
  }
}

}  // namespace
