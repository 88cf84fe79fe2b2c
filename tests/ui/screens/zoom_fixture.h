// A scene for the screens that show the live scene with the zoom control: a background and one
// tall standing picture whose rows have their own colours, in free-sight mode, with the control's
// layout (meter 40,8 to 44,40; face, bust and hip buttons of 4 x 4 at x 50, y 10, 20 and 30).
#pragma once

#include <string>
#include <vector>

#include "platform/clock/manual/manual_clock.h"
#include "scene/gvxx_object_manager_basic.h"
#include "screen_fixture.h"
#include "support/graphics_fixtures.h"

inline constexpr uint32_t kSceneBg = 0xFF303030;
inline constexpr uint32_t kKnob[2] = {0xFF400000, 0xFF410000};
// Frames 0 hit area, 1 normal, 2 hovered, 3 current.
inline constexpr uint32_t kViewFrame[4] = {0xFF500000, 0xFF510000, 0xFF520000, 0xFF530000};
inline uint32_t RowColour(int row) { return static_cast<uint32_t>(row + 1); }

class ZoomSceneTest : public ScreenTest {
 protected:
  static constexpr int kBodyH = 120;
  static constexpr int kBustupX = 20;

  void SetUp() override {
    ScreenTest::SetUp();
    CSystemParameter& sp = GetSystemParameter();
    savedGame = {sp.gameWidth, sp.gameHeight};
    sp.gameWidth = kGameW;
    sp.gameHeight = kGameH;
    sp.freeSightEnabled = 1;
    sp.freeSightView = 3;
    sp.freeSightPosition = 0;
    sp.wearOverride = 0;
    // The fixed views show rows 0, 36 and 72 at the top: ratios 0, 0.5 and 1.
    sp.fixedPositions = {48, 84, 120};
    sp.fixedPositionTable.clear();
    sp.wearTable.assign(2, std::vector<WearEntry>(6));
    for (auto& wears : sp.wearTable) wears[0].seen = 1;

    Solid("zs_bg", kGameW, kGameH, kSceneBg);
    std::vector<uint32_t> rows;
    for (int y = kBodyH - 1; y >= 0; --y)
      for (int x = 0; x < 10; ++x) rows.push_back(0xFF000000u | RowColour(y));
    Picture("bu01u0000a", testing_support::MakeBmp32(10, kBodyH, rows));
    Strip("zs_knob", 4, 2, {kKnob[0], kKnob[1]});
    Strip("zs_view", 4, 4, {kViewFrame[0], kViewFrame[1], kViewFrame[2], kViewFrame[3]});
    ConfigSection& s = Section(u"free-sight screen");
    s.Set(u"meter region", u"40, 8, 44, 40");
    s.Set(u"knob", u"zs_knob, 2, 40, 8");
    s.Set(u"face button", u"zs_view, 4, 50, 10");
    s.Set(u"bust button", u"zs_view, 4, 50, 20");
    s.Set(u"hip button", u"zs_view, 4, 50, 30");
    for (UDIB* surface : {&backdrop, &canvas, &spare, &frame}) surface->Create(kGameW, kGameH, 0xFF000000);
    sp.objectManager = &scene;
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.objectManager = nullptr;
    scene.Clear();
    std::tie(sp.gameWidth, sp.gameHeight) = savedGame;
    sp.freeSightEnabled = 0;
    sp.freeSightView = 0;
    sp.freeSightPosition = 0;
    sp.fixedPositions.clear();
    sp.wearTable.clear();
    ScreenTest::TearDown();
  }
  // The background and the standing picture at (20, 0).
  void ShowScene(const char16_t* bustup = u"bu01u0000a01") {
    ASSERT_NE(scene.CreateLayer(kLayerBackground, u"zs_bg", 0, 0, 0), nullptr);
    ASSERT_NE(scene.CreateLayer(kLayerBustup, bustup, kBustupX, 0, 0), nullptr);
  }
  // The body row the frame shows at screen row y.
  uint32_t BustupAt(const UDIB& s, int y) const { return testing_support::At(s, kBustupX + 1, y) & 0xFFFFFFu; }

  platform::ScopedManualClock clock{1000};
  CGVXXObjectManagerBasic scene;
  UDIB backdrop, canvas, spare, frame;
  std::pair<int, int> savedGame;
};
