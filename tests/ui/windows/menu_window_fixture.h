// Helpers of the menu-window tests: a small game size, a fresh settings store, and windows that
// record every picture they draw (which one, its frame, and where it lands).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/configuration.h"
#include "window_fixture.h"

struct DrawnPicture {
  std::string name;
  uint32_t frame;
  int32_t x, y;
  bool operator==(const DrawnPicture&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const DrawnPicture& d) {
  return os << d.name << "#" << d.frame << "@(" << d.x << "," << d.y << ")";
}

// Names the window's pictures through Name(); records draws instead of blitting them.
template <typename Window>
class Recording : public Window {
 public:
  std::vector<DrawnPicture> drawn;
  std::string (*namer)(const Recording&, const UDIB&) = nullptr;
  UDIB& Picture() { return this->image; }

 protected:
  void DrawPicture(UDIB&, const UDIB& picture, int32_t x, int32_t y) override {
    drawn.push_back({namer ? namer(*this, picture) : "?", picture.frame, x + picture.offsetX, y + picture.offsetY});
  }
};

class MenuWindowTest : public WindowTest {
 protected:
  static constexpr int kGameWidth = 64;
  static constexpr int kGameHeight = 60;

  void SetUp() override {
    WindowTest::SetUp();
    GameGeometry& mw = GetGameGeometry();
    savedWidth = mw.gameWidth;
    savedHeight = mw.gameHeight;
    mw.gameWidth = kGameWidth;
    mw.gameHeight = kGameHeight;
    GetConfiguration().Clear();
    ResetPlayFlags();
    ASSERT_TRUE(target.Create(kGameWidth, kGameHeight, 0));
  }
  void TearDown() override {
    GetConfiguration().Clear();
    ResetPlayFlags();
    GetGameGeometry().gameWidth = savedWidth;
    GetGameGeometry().gameHeight = savedHeight;
    WindowTest::TearDown();
  }
  static ConfigSection* Section(const char16_t* name) { return GetConfiguration().GetOrCreateSection(name); }

  int savedWidth = 0, savedHeight = 0;
  UDIB target;
};
