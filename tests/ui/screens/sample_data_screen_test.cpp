// The sample game's save and load screens open with their layout: the hit table finds every
// slot and button where the sample places them, and the slot viewer's panel buttons answer at
// their places.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "tools/samplegame/sample_game.h"
#include "ui/screens/data_manager.h"

// Loads the sample game's configuration from a temporary folder, opens the save screen on 800 x
// 600 surfaces and probes it through the shared mouse position. The expected places come from the
// sample's own helpers, so a layout change there moves the probes with it. After the screen's own
// controls, the test opens the slot viewer directly and checks its two buttons. The shared state
// is saved or reset around all this.
TEST(SampleGameDataScreen, OpensWithItsSlotsAndButtonsInTheHitTable) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddDataScreen(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  ResetResourceManagerForTesting();
  RecordingSound sound;
  SetScreenSound(&sound);
  ResetPlayFlags();
  CSystemParameter& sp = GetSystemParameter();
  const int savedX = sp.mouseX, savedY = sp.mouseY, savedW = sp.gameWidth, savedH = sp.gameHeight;
  // The shared game size has to agree with the 800 x 600 surfaces created below.
  sp.gameWidth = 800;
  sp.gameHeight = 600;
  {
    UDIB backdrop, canvas, spare, frame;
    for (UDIB* s : {&backdrop, &canvas, &spare, &frame}) s->Create(800, 600, 0xFF000000);
    UDataManager screen;
    ASSERT_TRUE(screen.Open(kScreenSave, &backdrop, &canvas, &spare));
    EXPECT_EQ(screen.PageMax(), 5);
    EXPECT_EQ(screen.DataSlots(), 6);
    // Five pages of six slots make 30 entries.
    EXPECT_EQ(screen.SortOrder().size(), 30u);
    // The position must be stored before Update, which computes the id that is returned.
    auto hover = [&](SamplePoint p) {
      sp.mouseX = p.x;
      sp.mouseY = p.y;
      screen.Update(frame);
      return screen.GetSelectedId();
    };
    const std::vector<SamplePoint>& slots = SampleSlotPlaces();
    ASSERT_EQ(slots.size(), 6u);
    EXPECT_EQ(hover(slots[0]), -1) << "the auto save on the save screen";
    for (int i = 1; i < 6; ++i) EXPECT_EQ(hover(slots[static_cast<std::size_t>(i)]), i);
    for (int id : {80, 81, 82, 83, 100, 101, 102, 103, 104, 113, 114, 115, 125, 126, 127})
      EXPECT_EQ(hover(SampleDataScreenButton(id)), id);
    EXPECT_EQ(hover(SampleDataScreenButton(112)), -1) << "the save screen's own button";

    // Act uses the selection left by the last Update, so the cursor is first put on slot 1.
    hover(slots[1]);
    screen.Act();
    EXPECT_EQ(screen.GetSelectedId(), kActionSlot + 1) << "an empty slot saves at once";
    screen.Viewer().Open(screen.PageEntries()[1], &spare);
    const SamplePoint ok = SampleConfirmButton(true), cancel = SampleConfirmButton(false);
    // The viewer takes the position as arguments, not from the shared mouse fields. Ok answers as
    // 0 and cancel as 1.
    screen.Viewer().UpdateHover(frame, ok.x, ok.y);
    EXPECT_EQ(screen.Viewer().Hovered(), 0);
    screen.Viewer().UpdateHover(frame, cancel.x, cancel.y);
    EXPECT_EQ(screen.Viewer().Hovered(), 1);
  }
  sp.mouseX = savedX;
  sp.mouseY = savedY;
  sp.gameWidth = savedW;
  sp.gameHeight = savedH;
  SetScreenSound(nullptr);
  ResetPlayFlags();
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
