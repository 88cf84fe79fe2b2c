// The game window the engine below the shell reaches: the idle one until a window is installed,
// the installed one after, and the idle one again once it is taken away.
#include <gtest/gtest.h>

#include "settings/game_window.h"

namespace {

class CountingWindow : public IGameWindow {
 public:
  void* NativeHandle() override { return this; }
  bool IsActive() override { return true; }
  const std::u16string& Title() override { return title; }
  void SetWindowText(const std::u16string& text) override { title = text; }
  void PresentFrame(const uint8_t*, int width, int, int) override { presented = width; }
  bool CursorToGame(GamePoint& out) override {
    out = {3, 4};
    return true;
  }
  bool GameToCursor(const GamePoint&) override { return true; }
  void ToggleFullScreen() override { ++toggles; }
  std::u16string title;
  int presented = 0;
  int toggles = 0;
};

}  // namespace

TEST(GameWindow, IdleUntilInstalledAndAfterRemoved) {
  // The reference is kept so that the end of the test can compare addresses: removal must bring
  // back this very object.
  IGameWindow& idle = GetGameWindow();
  GamePoint p{7, 8};
  EXPECT_FALSE(idle.IsActive());
  EXPECT_FALSE(idle.CursorToGame(p));
  EXPECT_FALSE(idle.GameToCursor(p));
  EXPECT_EQ(p.x, 7) << "a window that has no cursor leaves the point alone";
  EXPECT_TRUE(idle.Title().empty());
  idle.ToggleFullScreen();  // nothing to switch

  CountingWindow window;
  SetGameWindow(&window);
  EXPECT_EQ(&GetGameWindow(), &window);
  GetGameWindow().ToggleFullScreen();
  GetGameWindow().SetWindowText(u"GVXX");
  ASSERT_TRUE(GetGameWindow().CursorToGame(p));
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(window.toggles, 1);
  EXPECT_EQ(GetGameWindow().Title(), u"GVXX");

  // The window is a local variable, and it was its address that was installed. It has to be taken
  // out before the function returns, or later tests would reach a destroyed object.
  SetGameWindow(nullptr);
  EXPECT_EQ(&GetGameWindow(), &idle);
}

TEST(GameWindow, GeometryIsOneRecordThatStartsEmpty) {
  EXPECT_EQ(GetGameGeometry().gameWidth, 0) << "the shared fixture puts the record back";
  GetGameGeometry().gameWidth = 640;
  GetGameGeometry().present = {0, 60, 640, 360};
  // Both calls return the same object, so a write through one is seen by the next.
  EXPECT_EQ(&GetGameGeometry(), &GetGameGeometry());
  EXPECT_EQ(GetGameGeometry().gameWidth, 640);
  EXPECT_EQ(GetGameGeometry().present.y, 60);
}
