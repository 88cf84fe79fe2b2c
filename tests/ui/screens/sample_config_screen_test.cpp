// The sample game's config screen opens with its layout: the hit table finds the controls it
// places, the bars and buttons load, and a click on a speed step changes the speed.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "tools/samplegame/sample_game.h"
#include "ui/screens/config.h"

// Writes the sample game's configuration into a temporary folder, loads it as the shared
// configuration and opens the screen on 800 x 600 surfaces. Each probe sets the shared mouse
// position, and the next Update turns it into a selected id. Configuration, resources, sound, play
// flags, mouse and speed are shared with other tests, so the end of the test puts them back or
// resets them.
TEST(SampleGameConfigScreen, OpensWithItsControlsInTheHitTable) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddConfigScreen(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  ResetResourceManagerForTesting();
  RecordingSound sound;
  SetScreenSound(&sound);
  ResetPlayFlags();
  CSystemParameter& sp = GetSystemParameter();
  const int savedSpeed = sp.messageSpeed, savedX = sp.mouseX, savedY = sp.mouseY;
  {
    // The inner block destroys the screen and its surfaces before the shared state below is reset.
    UDIB backdrop, canvas, spare, frame;
    for (UDIB* s : {&backdrop, &canvas, &spare, &frame}) s->Create(800, 600, 0xFF000000);
    UConfig config;
    ASSERT_TRUE(config.Open(kScreenConfig, &backdrop, &canvas, &spare));
    config.Update(frame);
    ASSERT_EQ(config.ColorBars().size(), 4u);
    for (const SliderBar& bar : config.ColorBars()) EXPECT_GE(bar.target, 0);
    ASSERT_EQ(config.VolumeBars().size(), 3u);
    for (const SliderBar& bar : config.VolumeBars()) EXPECT_GE(bar.target, 0);
    const struct {
      int x, y, id;
    } hits[] = {{105, 85, 0}, {301, 85, 13}, {499, 115, 14}, {400, 235, 100}, {400, 375, 104}, {570, 555, 125}};
    for (const auto& h : hits) {
      sp.mouseX = h.x;
      sp.mouseY = h.y;
      config.Update(frame);
      EXPECT_EQ(config.GetSelectedId(), h.id) << h.x << ", " << h.y;
    }
    // The loop above ended on id 125. Act works on the selection made by the last Update, so the
    // cursor returns to id 13 and Update runs before the click.
    sp.mouseX = 301;
    sp.mouseY = 85;
    config.Update(frame);
    EXPECT_TRUE(config.Act());
    EXPECT_EQ(sp.messageSpeed, 0);
  }
  sp.messageSpeed = savedSpeed;
  sp.mouseX = savedX;
  sp.mouseY = savedY;
  SetScreenSound(nullptr);
  ResetPlayFlags();
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
