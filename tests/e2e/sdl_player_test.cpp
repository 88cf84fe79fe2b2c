// The sample game under Xvfb with a second X client as the player: quick clicks, a pointer
// warped onto a button, the numeric pad with and without NumLock, and the message boxes, read
// from the screen and answered with keys and with the mouse. Skipped without Xvfb or XTest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "app/application.h"
#include "app/main_window.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/dialogs/sdl/message_box.h"
#include "platform/display/sdl/sdl_window.h"
#include "platform/fonts/fonts.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "settings/play_flags.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "process_state.h"
#include "x11_driver.h"
#include "xvfb_server.h"

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

using namespace std::chrono_literals;

constexpr char kMainTitle[] = "GVXX サンプル 体験版";
constexpr char kBoxTitle[] = "GVXX サンプル";
constexpr int kModeTitle = 6;

// The pixels a line of text leaves, as the fonts service renders it with the boxes' face:
// on-pixels relative to the top-left of their bounding box.
struct TextMask {
  int width = 0, height = 0;
  std::vector<bool> on;
};

TextMask RenderWithFontService(const std::u16string& text) {
  TextMask mask;
  std::unique_ptr<platform::IFont> font =
      platform::GetFonts().OpenFace(platform::box::kFaceName, platform::box::kPixelHeight, 400);
  if (!font) return mask;
  std::vector<std::pair<int, int>> points;
  int pen = 0;
  for (char16_t c : text) {
    platform::GlyphMetrics m;
    std::vector<uint8_t> bits;
    int32_t n = font->GlyphBitmap(c, 0x10000, m, bits);
    const uint32_t stride = platform::GlyphRowStride(m.blackBoxX);
    for (uint32_t y = 0; n > 0 && y < m.blackBoxY; ++y)
      for (uint32_t x = 0; x < m.blackBoxX; ++x)
        if (bits[y * stride + x / 8] & (0x80 >> (x % 8)))
          points.push_back({pen + m.originX + static_cast<int>(x), -m.originY + static_cast<int>(y)});
    pen += m.cellIncX;
  }
  if (points.empty()) return mask;
  int minX = points[0].first, minY = points[0].second, maxX = minX, maxY = minY;
  for (auto [x, y] : points) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  mask.width = maxX - minX + 1;
  mask.height = maxY - minY + 1;
  mask.on.assign(static_cast<std::size_t>(mask.width) * mask.height, false);
  for (auto [x, y] : points) mask.on[static_cast<std::size_t>(y - minY) * mask.width + (x - minX)] = true;
  return mask;
}

// Whether the screen shows exactly these pixels in black somewhere (every pixel of the mask's
// box black where the mask is on and not black where it is off).
bool ShowsText(const e2e::XImageCopy& image, const TextMask& mask) {
  if (mask.on.empty()) return false;
  for (int oy = 0; oy + mask.height <= image.height; ++oy)
    for (int ox = 0; ox + mask.width <= image.width; ++ox) {
      bool match = true;
      for (int y = 0; y < mask.height && match; ++y)
        for (int x = 0; x < mask.width && match; ++x)
          match = (image.At(ox + x, oy + y) == 0) == mask.on[static_cast<std::size_t>(y) * mask.width + x];
      if (match) return true;
    }
  return false;
}

class SdlPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string xvfb = e2e::FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (!server.Start(xvfb)) GTEST_SKIP() << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The software renderer's window surface straight through X11, without the OpenGL libraries
    // that SDL would otherwise load for it and unload at the end: their thread-local blocks, left
    // behind, can crash the leak check at the program's exit.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    if (!x.Open(server.Display())) GTEST_SKIP() << "no connection to Xvfb";
    if (!x.CanSendInput()) GTEST_SKIP() << "the XTest extension is not available";

    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddGraphicsArchives(game));
    ASSERT_TRUE(AddStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddWindows(game));
    ASSERT_TRUE(AddSystemButtons(game));
    ASSERT_TRUE(AddChoiceWindow(game));
    ASSERT_TRUE(AddTitle(game));
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    e2e::ResetProcessState();
  }
  void TearDown() override { e2e::ResetProcessState(); }

  // The game opens on its title: quick clicks on the start item end the fade in and start the
  // prologue.
  bool PassTheTitle(unsigned long main) {
    if (!WaitFor([&] { return mode == kModeTitle; }, 20s)) return false;
    const SampleTitleItem& start = SampleTitleItems().front();
    x.Warp(main, start.x + kSampleTitleItemWidth / 2, start.y + kSampleTitleItemHeight / 2);
    for (int i = 0; i < 10 && mode == kModeTitle; ++i) {
      x.Click();
      WaitFor([&] { return mode != kModeTitle; }, 500ms);
    }
    return WaitFor([&] { return mode == 2; });
  }

  // Runs the game while the player acts on another thread; the game ends when the player is
  // done (or after a minute). Returns the exit code.
  int Play(const std::function<void()>& player) {
    std::atomic<bool> done{false};
    std::thread thread([&] {
      player();
      // A box the player left open would hold the game: its default button closes it.
      for (int i = 0; i < 5; ++i) {
        unsigned long box = x.WaitForWindow(kBoxTitle, 0ms);
        if (!box) break;
        x.Warp(box, 5, 5);
        x.Tap("Return");
        std::this_thread::sleep_for(200ms);
      }
      done = true;
    });
    auto start = std::chrono::steady_clock::now();
    MainLoopOptions options;
    options.beforePass = [&](int) {
      mode = GetSystemParameter().coreMode;
      flags = GetPlayFlags().current;
      if (done || std::chrono::steady_clock::now() - start > 60s) GetMainWindow().Destroy();
    };
    if (__lsan_disable) __lsan_disable();
    int code = WinMain(kShowNormal, &options);
    if (__lsan_enable) __lsan_enable();
    thread.join();
    return code;
  }

  static bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return condition();
  }

  // The pointer's place on the main window.
  bool PointerOn(unsigned long window, int& px, int& py) {
    int ox, oy, rx, ry;
    if (!x.Origin(window, ox, oy) || !x.Pointer(rx, ry)) return false;
    px = rx - ox;
    py = ry - oy;
    return true;
  }

  testing_support::TempDir dir;
  e2e::XvfbServer server;
  e2e::XDriver x;
  platform::ScopedInProcessInstance instance;
  std::atomic<int> mode{-1};
  std::atomic<uint32_t> flags{0};
};

TEST_F(SdlPlayer, QuickClicksAWarpedPointerAndTheNumericPadReachTheGame) {
  platform::ScopedRecordingDialogs dialogs;
  const SampleButton& autoButton = SampleButtons()[1];
  bool typing = false, clickWait = false, nextMessage = false, padMoved = false, digitStill = false;
  bool hoverDrawn = false, autoOn = false;
  int padX = -1, digitX = -1;
  int code = Play([&] {
    unsigned long main = x.WaitForWindow(kMainTitle, 10s);
    if (!main) return;
    typing = PassTheTitle(main);
    // A move, then a press and its release together.
    x.Warp(main, 400, 540);
    x.Click();
    clickWait = WaitFor([&] { return mode == 1; });
    std::this_thread::sleep_for(100ms);
    x.Click();
    nextMessage = WaitFor([&] { return mode == 2; });
    x.Click();
    WaitFor([&] { return mode == 1; });

    // NumLock off: 6 on the pad is the right arrow, which moves the cursor 8 pixels.
    x.Warp(main, 400, 300);
    std::this_thread::sleep_for(100ms);
    x.Tap("KP_6");
    int y;
    padMoved = WaitFor([&] { return PointerOn(main, padX, y) && padX == 408; });
    x.Tap("Num_Lock");
    x.Tap("KP_6");  // a digit now, which the game does not use
    std::this_thread::sleep_for(300ms);
    digitStill = PointerOn(main, digitX, y) && digitX == 408;
    x.Tap("Num_Lock");

    // A pointer warped onto the auto button lights it; a click there starts auto mode.
    e2e::XImageCopy before, after;
    x.Capture(main, before);
    x.Warp(main, autoButton.x + 10, autoButton.y + 10);
    hoverDrawn = WaitFor([&] {
      return x.Capture(main, after) &&
             after.At(autoButton.x + 10, autoButton.y + 10) != before.At(autoButton.x + 10, autoButton.y + 10);
    });
    x.Click();
    autoOn = WaitFor([&] { return (flags & kPlayAuto) != 0; });
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(typing);
  EXPECT_TRUE(clickWait) << "a quick click completes the typing";
  EXPECT_TRUE(nextMessage) << "and a second one a few frames later goes on";
  EXPECT_TRUE(padMoved) << padX;
  EXPECT_TRUE(digitStill) << digitX;
  EXPECT_TRUE(hoverDrawn);
  EXPECT_TRUE(autoOn);
}

TEST_F(SdlPlayer, BoxesAreDrawnWithTheJapaneseFaceAndAnsweredWithKeysAndTheMouse) {
  const TextMask quitText = RenderWithFontService(u"終了しますか？");
  ASSERT_FALSE(quitText.on.empty()) << "the fonts service has no Japanese face";
  bool quitShown = false, focusBack = false, stillRunning = false, yesClicked = false;
  int code = Play([&] {
    e2e::XImageCopy image;
    // Esc asks whether to quit; Tab moves to No and Enter answers it: the game goes on.
    unsigned long main = x.WaitForWindow(kMainTitle, 10s);
    if (!main || !WaitFor([&] { return mode == kModeTitle; }, 20s)) return;
    x.Warp(main, 400, 300);  // the keys go to the window under the pointer
    std::this_thread::sleep_for(200ms);
    x.Tap("Escape");
    unsigned long box = x.WaitForWindow(kBoxTitle, 5s);
    if (!box) return;
    x.Raise(box);
    quitShown = WaitFor([&] { return x.Capture(box, image) && ShowsText(image, quitText); });
    if (!quitShown) {
      // Without a window manager the server may leave the box below its owner for a moment:
      // asked once more.
      x.Tap("Tab");
      x.Tap("Return");
      x.WaitWindowGone(kBoxTitle, 5s);
      x.WaitForFocus(main, 5s);
      x.Tap("Escape");
      box = x.WaitForWindow(kBoxTitle, 5s);
      if (!box) return;
      x.Raise(box);
      quitShown = WaitFor([&] { return x.Capture(box, image) && ShowsText(image, quitText); });
    }
    x.Tap("Tab");
    x.Tap("Return");
    stillRunning = x.WaitWindowGone(kBoxTitle, 5s) && platform::sdl::MainWindow() != nullptr;

    // Asked again, a click on Yes ends the game.
    focusBack = x.WaitForFocus(main, 5s);
    x.Tap("Escape");
    box = x.WaitForWindow(kBoxTitle, 5s);
    if (!box) return;
    x.Raise(box);
    std::unique_ptr<platform::IFont> font =
        platform::GetFonts().OpenFace(platform::box::kFaceName, platform::box::kPixelHeight, 400);
    platform::box::BoxModel model(platform::BoxButtons::YesNo);
    platform::box::Layout layout = platform::box::LayOut(
        u"終了しますか？", model.Buttons(),
        [&](std::u16string_view s) {
          int w = 0;
          for (char16_t c : s) {
            platform::GlyphMetrics m;
            std::vector<uint8_t> bits;
            font->GlyphBitmap(c, 0x10000, m, bits);
            w += m.cellIncX;
          }
          return w;
        },
        platform::box::kPixelHeight + 6);
    const platform::box::Area& yes = layout.buttons[0];
    // Without a window manager a click can reach the server before the box is mapped on top or
    // has seen the pointer arrive: clicked again, on top, until the box goes (a second click on
    // Yes cannot answer anything else).
    bool gone = false;
    for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
      x.Raise(box);
      x.Warp(box, yes.x + yes.width / 2, yes.y + yes.height / 2);
      std::this_thread::sleep_for(100ms);
      x.Click();
      gone = x.WaitWindowGone(kBoxTitle, 2s);
    }
    yesClicked = gone && WaitFor([] { return platform::sdl::MainWindow() == nullptr; });
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(quitShown) << "the box's text is the fonts service's Japanese face";
  EXPECT_TRUE(focusBack) << "the main window takes the focus back from the box";
  EXPECT_TRUE(stillRunning) << "No keeps the game running";
  EXPECT_TRUE(yesClicked) << "Yes closes the window";
}

}  // namespace
