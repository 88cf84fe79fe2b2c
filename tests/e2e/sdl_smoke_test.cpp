// The real SDL2 backend under Xvfb: the engine started on the sample game opens a window of the game size with its title,
// presents a frame the right way up, and ends cleanly on a close request; and where nothing but a
// software rasteriser draws (Xvfb has no other), the display writes the frame into the window
// surface itself, the changed rows 1:1 and the whole picture stretched into a letterbox of
// another size. Skipped without Xvfb.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "diagnostics/log_file.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/display.h"
#include "platform/display/sdl/sdl_window.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "resources/resource_manager.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "x11_driver.h"
#include "xvfb_server.h"
#include "tools/samplegame/sample_game.h"

// X11, the GL stack and SDL keep allocations for the life of the process by design, some in
// libraries SDL unloads again (their stacks then name no module); the run of the engine itself
// is checked for leaks on the headless display by the other tests.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\nleak:libGL\nleak:libGLX\n"
         "leak:libEGL\nleak:libLLVM\nleak:libgallium\nleak:swrast\nleak:libglapi\nleak:libXi\n"
         "leak:libXext\nleak:libXcursor\nleak:libXrandr\nleak:libXfixes\nleak:libXss\n";
}

namespace {

TEST(SdlSmoke, OpensPresentsAndClosesUnderXvfb) {
  std::string xvfb = e2e::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  e2e::XvfbServer server;
  if (!server.Start(xvfb)) GTEST_SKIP() << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddStory(game));
  ASSERT_TRUE(AddTitle(game));
  ASSERT_TRUE(AddStandingPictures(game));  // the prologue's
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  // What a new process starts with; another test of this program may have run before.
  GetSystemParameter().script.Unload();
  GetSystemParameter().fullScreen = 0;
  GetSystemParameter().coreMode = 0;
  ResetPlayFlags();
  ResetResourceManagerForTesting();

  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;  // answers the quit question with yes

  // Top stored row (the picture's bottom) blue, every other row red.
  std::vector<uint8_t> frame(800 * 600 * 4);
  for (int row = 0; row < 600; ++row)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &frame[(row * 800 + x) * 4];
      p[0] = row == 0 ? 255 : 0;
      p[1] = 0;
      p[2] = row == 0 ? 0 : 255;
      p[3] = 255;
    }

  int w = 0, h = 0, passes = 0;
  std::string title;
  uint32_t top = 0, bottom = 0;
  MainLoopOptions options;
  options.maxPasses = 5000;
  options.beforePass = [&](int pass) {
    passes = pass;
    SDL_Window* window = platform::sdl::MainWindow();
    if (!window) return;
    if (pass == 50) {
      SDL_GetWindowSize(window, &w, &h);
      title = SDL_GetWindowTitle(window);
      GetMainWindow().PresentFrame(frame.data(), 800, 600, 800 * 4);
      SDL_Renderer* renderer = SDL_GetRenderer(window);
      SDL_Rect topPixel{10, 0, 1, 1}, bottomPixel{10, 599, 1, 1};
      SDL_RenderReadPixels(renderer, &topPixel, SDL_PIXELFORMAT_ARGB8888, &top, 4);
      SDL_RenderReadPixels(renderer, &bottomPixel, SDL_PIXELFORMAT_ARGB8888, &bottom, 4);
    }
    if (pass == 60) {
      SDL_Event close{};
      close.type = SDL_WINDOWEVENT;
      close.window.event = SDL_WINDOWEVENT_CLOSE;
      close.window.windowID = SDL_GetWindowID(window);
      SDL_PushEvent(&close);
    }
  };
  if (__lsan_disable) __lsan_disable();
  int exitCode = WinMain(kShowNormal, &options);
  if (__lsan_enable) __lsan_enable();
  EXPECT_EQ(exitCode, 0);
  GetLog().Close();

  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(title, "GVXX サンプル 体験版");
  EXPECT_EQ(top & 0xFFFFFF, 0xFF0000u) << std::hex << top;
  EXPECT_EQ(bottom & 0xFFFFFF, 0x0000FFu) << std::hex << bottom;
  EXPECT_LT(passes, 4999);  // the close request ended the loop
  // The story opened the title; the quit question is the only box.
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_EQ(platform::sdl::MainWindow(), nullptr);
  GetSystemParameter().script.Unload();
  ResetResourceManagerForTesting();
}

// A frame of 800 x 600 stored bottom-up: its bottom row blue, one row green, the rest red.
std::vector<uint8_t> StripedFrame(int greenRow) {
  std::vector<uint8_t> frame(800 * 600 * 4);
  for (int row = 0; row < 600; ++row)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = &frame[(row * 800 + x) * 4];
      p[0] = row == 0 ? 255 : 0;
      p[1] = row == greenRow ? 255 : 0;
      p[2] = row == 0 || row == greenRow ? 0 : 255;
      p[3] = 255;
    }
  return frame;
}

TEST(SdlSmoke, WithOnlyASoftwareRasteriserTheFrameGoesStraightToTheWindowSurface) {
  std::string xvfb = e2e::FindXvfb();
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
  e2e::XvfbServer server;
  if (!server.Start(xvfb)) GTEST_SKIP() << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_RENDER_DRIVER");
  e2e::XDriver x;
  if (!x.Open(server.Display())) GTEST_SKIP() << "no connection to Xvfb";

  if (__lsan_disable) __lsan_disable();
  platform::IDisplay& display = platform::GetDisplay();
  ASSERT_TRUE(display.CreateWindow(u"surface", 800, 600));
  EXPECT_EQ(SDL_GetRenderer(platform::sdl::MainWindow()), nullptr) << "no renderer: the window surface";
  display.ShowWindowed({112, 84, 800, 600});
  const unsigned long window = x.WaitForWindow("surface", std::chrono::seconds(5));
  ASSERT_NE(window, 0u);

  auto capture = [&](int width, int height) {
    e2e::XImageCopy shot;
    for (int i = 0; i < 100; ++i) {
      SDL_PumpEvents();
      x.Sync();
      if (x.Capture(window, shot) && shot.width == width && shot.height == height) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return shot;
  };
  // 1:1, then a frame with one more row changed: the top-down picture on the screen.
  std::vector<uint8_t> frame = StripedFrame(-1);
  display.Present({frame.data(), 800, 600, 800 * 4}, {0, 0, 800, 600});
  e2e::XImageCopy shot = capture(800, 600);
  ASSERT_EQ(shot.width, 800);
  EXPECT_EQ(shot.At(10, 0), 0xFF0000u);
  EXPECT_EQ(shot.At(10, 599), 0x0000FFu);
  frame = StripedFrame(300);
  display.Present({frame.data(), 800, 600, 800 * 4}, {0, 0, 800, 600});
  shot = capture(800, 600);
  EXPECT_EQ(shot.At(10, 299), 0x00FF00u);
  EXPECT_EQ(shot.At(10, 298), 0xFF0000u);
  EXPECT_EQ(shot.At(10, 599), 0x0000FFu);

  // A letterbox of another size (as full screen gives; the server runs no window manager to
  // make one): the whole picture stretched into 600 x 450 at 100, 75, black around it.
  display.Present({frame.data(), 800, 600, 800 * 4}, {100, 75, 600, 450});
  for (int i = 0; i < 100 && capture(800, 600).At(10, 10) != 0; ++i) {}
  shot = capture(800, 600);
  EXPECT_EQ(shot.At(400, 10), 0x000000u) << "the letterbox's border";
  EXPECT_EQ(shot.At(10, 300), 0x000000u);
  EXPECT_EQ(shot.At(400, 75), 0xFF0000u);
  EXPECT_EQ(shot.At(400, 75 + 449), 0x0000FFu);
  EXPECT_EQ(shot.At(400, 75 + 224), 0x00FF00u);  // output row 224 shows picture row 299
  EXPECT_EQ(shot.At(400, 75 + 223), 0xFF0000u);
  display.DestroyWindow();
  if (__lsan_enable) __lsan_enable();
}

}  // namespace
