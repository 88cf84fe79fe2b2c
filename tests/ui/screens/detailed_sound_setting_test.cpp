// The detailed sound panel: the character key, the centred layout, the first frame without a
// hit test, the check box, the bars' buttons and dragging, and closing.
#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/graphics_fixtures.h"
#include "ui/screens/detailed_sound_setting.h"

using testing_support::At;

namespace {

// Hovers points of the detailed sound panel and calls Act or Cancel, then reads the outcome from
// the frame's pixels, the selected id, and the volumes and mask held by the fixture's sound
// object. Order matters: the first Update after Open or after an ordinary action just redraws and
// leaves the id at -1, so a test hovers twice before it can choose something. A drag in progress
// is the exception and follows the cursor at once.
constexpr uint32_t kBackdrop = 0xFF111111, kPanel = 0xFF445566, kCheck = 0xFFFF0000, kBar = 0xFF0000FF;

// The panel is 20 x 10, centred on the 64 x 48 game at (22, 19).
constexpr int kPx = 22, kPy = 19;

class DetailedSoundTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Solid("ds_base", 20, 10, kPanel);
    Solid("ds_check", 2, 2, kCheck);
    Solid("ds_bar", 10, 1, kBar);
    Strip("ds_btn", 2, 1, {0xFF303030, 0xFF404040});
    // Rectangles are in panel coordinates and end in the id they return: 0 for the check box, 100
    // and 101 for the two bars, 2 and 4 for their minimum buttons, 3 for the maximum button of bar
    // 0, 125 for the back button.
    HitTable("ds_hit", 20, 10,
             {{0, 0, 2, 2, 0}, {2, 4, 10, 1, 100}, {0, 5, 2, 1, 2}, {13, 5, 2, 1, 3}, {2, 7, 10, 1, 101},
              {0, 8, 2, 1, 4}, {17, 0, 2, 2, 125}});
    ConfigSection& s = Section(u"detailed sound setting");
    const std::pair<const char16_t*, const char16_t*> keys[] = {
        {u"base", u"ds_base"},          {u"hit table", u"ds_hit"},        {u"check mark", u"ds_check"},
        {u"voice play", u"0, 0"},       {u"volume0 bar", u"ds_bar, 1, 2, 4"}, {u"volume0 min", u"ds_btn, 2, 0, 5"},
        {u"volume0 max", u"ds_btn, 2, 13, 5"}, {u"volume1 bar", u"ds_bar, 1, 2, 7"}, {u"volume1 min", u"ds_btn, 2, 0, 8"},
        {u"back button", u"ds_btn, 2, 17, 0"},
    };
    for (const auto& [k, v] : keys) s.Set(k, v);
    // The voice names count from 1, so voice02 belongs to character index 1, the one the tests
    // open.
    Section(u"config screen").Set(u"voice02", u"AB");
    backdrop.Create(kGameW, kGameH, kBackdrop);
    frame.Create(kGameW, kGameH, 0);
  }
  // Takes panel coordinates and adds the panel's corner, so (5, 4) puts the cursor at (27, 23).
  void HoverAt(int x, int y) {
    MoveCursor(kPx + x, kPy + y);
    panel.Update(frame, kPx + x, kPy + y);
  }

  UDIB backdrop, frame;
  UDetailedSoundSetting panel;
};

// A, 0x41, fills the low half of the key and B, 0x42, the high half. The volumes are stored under
// this key.
TEST_F(DetailedSoundTest, CharacterKeyIsTheFirstTwoCharactersOfItsVoiceName) {
  panel.Open(1, &backdrop);
  EXPECT_EQ(panel.GetCharacterKey(), 0x00420041u);
  panel.Open(0, &backdrop);  // no "voice01": the default character
  EXPECT_EQ(panel.GetCharacterKey(), 0u);
}

TEST_F(DetailedSoundTest, LayoutIsCentredAndABarWithoutMaxKeepsItsOwnPosition) {
  // Set before Open, which loads the stored volume into the bar. Volume 4 of a character belongs
  // to bar 0 and volume 5 to bar 1.
  sound.SetCharacterVolume(0x00420041u, 4, 0.25f);
  panel.Open(1, &backdrop);
  const auto& bars = panel.Bars();
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].target, 0);
  EXPECT_FLOAT_EQ(bars[0].value, 0.25f);
  EXPECT_EQ(bars[0].bar.offsetX, kPx + 2);
  EXPECT_EQ(bars[0].maxButton.offsetY, kPy + 5);
  EXPECT_EQ(bars[1].target, 1);
  EXPECT_EQ(bars[1].bar.offsetX, 2);  // "volume1 max" is missing: not moved
  EXPECT_EQ(bars[1].maxButton.Width(), 0);
}

TEST_F(DetailedSoundTest, FirstFrameDrawsThePanelWithoutLookingThenHoverPlaysCheck) {
  sound.SetCharacterVolume(0x00420041u, 4, 0.5f);
  panel.Open(1, &backdrop);
  HoverAt(0, 0);
  EXPECT_EQ(panel.GetSelectedId(), -1);
  EXPECT_TRUE(sound.sounds.empty());
  EXPECT_EQ(At(frame, 0, 0), kBackdrop);
  EXPECT_EQ(At(frame, kPx + 10, kPy + 2), kPanel);
  EXPECT_EQ(At(frame, kPx, kPy), kCheck);  // character 1 is on
  EXPECT_EQ(At(frame, kPx + 2 + 4, kPy + 4), kBar);  // cut to 0.5 of 10
  EXPECT_EQ(At(frame, kPx + 2 + 5, kPy + 4), kPanel);
  HoverAt(0, 0);
  EXPECT_EQ(panel.GetSelectedId(), 0);
  EXPECT_EQ(sound.sounds, std::vector<std::u16string>{u"check"});
  HoverAt(17, 0);
  EXPECT_EQ(At(frame, kPx + 17, kPy), 0xFF404040u);  // the back button hovered
}

TEST_F(DetailedSoundTest, ActionsToggleTheVoiceSetTheBarsAndClose) {
  panel.Open(1, &backdrop);
  HoverAt(0, 0);
  HoverAt(0, 0);
  EXPECT_EQ(panel.Act(), 0);
  EXPECT_EQ(sound.mask, 0xFFFFFFFDu);  // character index 1
  HoverAt(0, 0);  // the first frame after an action redraws without looking
  EXPECT_EQ(panel.GetSelectedId(), -1);
  EXPECT_NE(At(frame, kPx, kPy), kCheck);

  // One hover is enough here, because the redraw at (0, 0) has already used up the frame without a
  // hit test.
  HoverAt(13, 5);
  EXPECT_EQ(panel.Act(), 3);
  EXPECT_FLOAT_EQ(sound.GetCharacterVolume(0x00420041u, 4), 1.0f);
  HoverAt(0, 8);
  HoverAt(0, 8);
  EXPECT_EQ(panel.Act(), 4);
  EXPECT_FLOAT_EQ(sound.GetCharacterVolume(0x00420041u, 5), 0.0f);

  HoverAt(17, 0);
  HoverAt(17, 0);
  EXPECT_EQ(panel.Act(), 125);
  EXPECT_FALSE(panel.IsOpen());
  EXPECT_FALSE(panel.Update(frame, 0, 0));
}

TEST_F(DetailedSoundTest, DragFollowsTheCursorWhileHeldAndEndsOnRelease) {
  panel.Open(1, &backdrop);
  HoverAt(5, 4);
  HoverAt(5, 4);
  EXPECT_EQ(panel.Act(), 100);  // (27 - 24) / 9
  EXPECT_TRUE(panel.IsDragging());
  EXPECT_FLOAT_EQ(sound.GetCharacterVolume(0x00420041u, 4), 3.0f / 9.0f);
  HoldConfirm(true);
  frame.Fill(nullptr, 0xFF999999);
  HoverAt(11, 4);
  // The cursor at 33 is 9 pixels right of the bar's left edge at 24, so 9 / 9 gives full volume on
  // the last of its 10 columns.
  EXPECT_FLOAT_EQ(sound.GetCharacterVolume(0x00420041u, 4), 1.0f);
  EXPECT_EQ(At(frame, kPx + 11, kPy + 4), kBar);
  EXPECT_EQ(At(frame, kPx + 11, kPy + 3), 0xFF999999u);  // only the bar is redrawn
  HoldConfirm(false);
  HoverAt(11, 4);  // released: the drag ends and the same id needs no redraw
  EXPECT_FALSE(panel.IsDragging());
  EXPECT_EQ(panel.Cancel(), 125);
  EXPECT_FALSE(panel.IsOpen());
}

}  // namespace
