// UDress over a scene with one standing picture: the selection page with its modes and common
// levels, the dress pages with their costumes, levels and previews, the bytes written into the
// wear table, the map's backdrop, the wheel, and the layout values that the wear table or the
// loaded sprites do not hold.
#include "ui/screens/dress.h"

#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "script/script.h"
#include "support/script_builder.h"
#include "zoom_fixture.h"

namespace {

// Checks the dress screen by moving the cursor, letting Update find the control and draw, and
// letting Act carry out the choice. Results are read in three places: the frame's pixels, the
// selected id, and the wear table and wearOverride in the shared system parameters, which the
// standing picture of the live scene follows too. SetUp prepares the layout, the pictures and a
// script register before a test opens the screen. Pixels are compared without their alpha byte, so
// the expected colours are plain 24-bit values.
uint32_t At(const UDIB& s, int x, int y) { return testing_support::At(s, x, y) & 0xFFFFFFu; }

// Frame f of a sprite is base + f (0 hit area, 1 normal, 2 hovered, 3 current, 4 locked).
constexpr uint32_t kTarget = 0x100000, kMode = 0x200000, kCommon = 0x300000, kBack = 0x400000,
                   kDressButton = 0x500000, kLevelButton = 0x600000;
// The bases lie at least 0x10000 apart, so adding a frame number of 0 to 4 never turns one
// picture's colour into another's.
constexpr uint32_t kBase = 0x700000, kBase2 = 0x710000, kBackdrop = 0x720000, kLevel2Body = 0x730000;
constexpr uint32_t kPreview[6] = {0x800000, 0x810000, 0x820000, 0x830000, 0x840000, 0x850000};
constexpr uint32_t kNormal = 1, kHovered = 2, kCurrent = 3, kLocked = 4;

// Widens byte by byte, which is right for ASCII text such as the keys and picture names built
// here.
std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

class DressTest : public ZoomSceneTest {
 protected:
  void SetUp() override {
    ZoomSceneTest::SetUp();
    Sprites("ds_target", kTarget);
    Sprites("ds_mode", kMode);
    Sprites("ds_common", kCommon);
    Sprites("ds_back", kBack);
    Sprites("ds_dress", kDressButton);
    Sprites("ds_level", kLevelButton);
    Solid("ds_base", 4, 4, 0xFF000000u | kBase);
    Solid("ds_base2", 4, 4, 0xFF000000u | kBase2);
    // After the u come one digit of level, two of wear and one of variant: 2000 is level 2 of wear
    // 0, and 0051 is level 0 of wear 5 in variant 1.
    Solid("bu01u2000a", 10, kBodyH, 0xFF000000u | kLevel2Body);
    Solid("bu01u0051a", 10, kBodyH, 0xFF000000u | kLevel2Body);
    // Previews of character 1, wear 5, variant 1 at levels 0 and 2; 8 x 8 at the centre.
    Solid("co01005" "1", 8, 8, 0xFF000000u | kPreview[0]);
    Solid("co01205" "1", 8, 8, 0xFF000000u | kPreview[2]);
    // Character 01, level 3, wear 02, variant 2. It is the one preview wear 2 has here, so a
    // search that starts at a lower level has to climb to reach it.
    Solid("co01302" "2", 8, 8, 0xFF000000u | kPreview[3]);

    ConfigSection& s = Section(u"dress screen");
    s.Set(u"base", u"ds_base, 1, 0, 0");
    s.Set(u"base2", u"ds_base2, 1, 0, 0");
    for (int n = 0; n < 3; ++n) Place(s, "target" + std::to_string(n), "ds_target", 6 * n, 10);
    Place(s, "mode0", "ds_mode", 0, 20);
    Place(s, "mode1", "ds_mode", 6, 20);
    for (int j = 0; j < 3; ++j) Place(s, "common state" + std::to_string(j), "ds_common", 24 + 6 * j, 20);
    Place(s, "back button", "ds_back", 58, 44);
    s.Set(u"show bu", u"1");
    s.Set(u"enable view control", u"1");
    s.Set(u"whole body pos", u"0, 0");
    for (int k = 0; k < 3; ++k) Place(s, "dress0" + std::to_string(k), "ds_dress", 32, 2);
    // The page places its costume buttons from this point and step, not from the (32, 2) given
    // with the buttons: costume 0 is at x 20, costume 1 at 26, costume 2 at 32. The level buttons
    // follow the same scheme at y 40.
    s.Set(u"dress pos", u"20, 2");
    s.Set(u"dress space", u"6, 0");
    for (int n = 1; n <= 3; ++n) Place(s, "level" + std::to_string(n), "ds_level", 0, 0);
    s.Set(u"level pos", u"20, 40");
    s.Set(u"level space", u"6, 0");
    // Character 1: wear 5, wear 2 (levels with a gap) and the nude wear 0, last.
    s.Set(u"ch01 dress01", u"5, 0, 1, 2, 3");
    // The values are the wear, the number of its costume button, then its level buttons in order
    // of level, where 0 leaves a gap. Here wear 2 uses button 1 and has levels 0 and 2 but no
    // level 1.
    s.Set(u"ch01 dress02", u"2, 1, 1, 0, 3");
    s.Set(u"ch01 dress03", u"0, 2, 1, 2, 3");
    // Character 2: a wear outside its list, a costume button that was not loaded, a level button
    // that was not loaded; character 3 is not in the wear table.
    s.Set(u"ch02 dress01", u"9, 0, 1");
    s.Set(u"ch02 dress02", u"1, 7, 1");
    s.Set(u"ch02 dress03", u"0, 2, 1, 9");
    s.Set(u"ch03 dress01", u"0, 0, 1");
    ConfigSection& viewer = Section(u"bu viewer");
    viewer.Set(u"ngng level", u"3");
    viewer.Set(u"ch1 under wear", u"2");

    // Register 100 (character 1's variant) is the global @dress1.
    testing_support::ScriptBuilder b;
    b.AddGlobal(u"@dress1");
    b.AddRegister(100, 0x102, 0);
    b.Label(u"boot");
    b.Command(42);
    image = b.Build();
    CScript& script = GetSystemParameter().script;
    script.Unload();
    ASSERT_TRUE(script.InitFromImage(image.data(), image.size()));
    *script.ReferRegister(100) = 1;

    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightEnabled = 0;
    sp.freeSightView = 0;
    // Unlocks wear 5 and leaves wear 2 alone, so one page shows both an open and a locked costume.
    sp.wearTable[0][5].seen = 1;
    backdrop.Create(kGameW, kGameH, 0xFF000000u | kBackdrop);
  }
  void TearDown() override {
    GetSystemParameter().script.Unload();
    ZoomSceneTest::TearDown();
  }
  void Sprites(const std::string& name, uint32_t base) {
    std::vector<uint32_t> colours;
    for (uint32_t f = 0; f < 5; ++f) colours.push_back(0xFF000000u | (base + f));
    Strip(name, 4, 4, colours);
  }
  // Writes "picture, 5, x, y": the five frames made by Sprites, placed at (x, y).
  static void Place(ConfigSection& s, const std::string& key, const std::string& picture, int x, int y) {
    s.Set(Wide(key).c_str(), Wide(picture + ", 5, " + std::to_string(x) + ", " + std::to_string(y)).c_str());
  }
  void OpenAt(int x, int y) {
    // The cursor is placed before opening so that the first Update already hovers it. A failed
    // ASSERT here leaves just this helper, and the calling test goes on.
    MoveCursor(x, y);
    ASSERT_TRUE(screen.Open(kScreenDress, &backdrop, &canvas, &spare));
    screen.Update(frame);
  }
  // The control under (x, y) chosen, as the core's confirm input does, then one frame.
  void Choose(int x, int y) {
    // Act works on the id that the preceding Update found, so the cursor has to move first. The
    // second Update draws what the action changed.
    MoveCursor(x, y);
    screen.Update(frame);
    screen.Act();
    screen.Update(frame);
  }
  // The byte the screen reads and writes for one wear. An ordinary costume stores its level from
  // 0, but the nude wear 0 stores level + 1 and keeps 0 for "not chosen": its third level button
  // writes 3, while that of wear 5 writes 2.
  uint8_t& Level(int character, int wear) {
    return GetSystemParameter().wearTable[static_cast<std::size_t>(character)][static_cast<std::size_t>(wear)].level;
  }

  // A member so that the bytes last until TearDown has unloaded the script that was initialised
  // from them.
  std::vector<uint8_t> image;
  UDress screen;
};

TEST_F(DressTest, TheModesSwitchBetweenCharactersAndCommonLevels) {
  ShowScene();
  OpenAt(1, 11);
  CSystemParameter& sp = GetSystemParameter();
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenDress));
  EXPECT_EQ(screen.GetSelectedId(), 0) << "character 0 hoverable";
  EXPECT_EQ(At(frame, 0, 10), kTarget + kHovered);
  EXPECT_EQ(At(frame, 0, 20), kMode + kCurrent);
  EXPECT_EQ(At(frame, 24, 20), kCommon + kNormal) << "mode menu type 0 draws the inactive group";
  EXPECT_EQ(At(frame, 1, 1), kBase);
  EXPECT_EQ(BustupAt(frame, 20), RowColour(20)) << "the live scene under the page";

  Choose(7, 21);  // mode 1
  // wearOverride holds the common level + 1, with 0 meaning that the characters' own levels count.
  // Entering mode 1 therefore starts at common level 0, stored as 1.
  EXPECT_EQ(sp.wearOverride, 1);
  EXPECT_EQ(At(frame, 24, 20), kCommon + kCurrent);
  EXPECT_EQ(At(frame, 0, 20), kMode + kNormal);
  EXPECT_EQ(At(frame, 6, 20), kMode + kCurrent);
  EXPECT_EQ(At(frame, 0, 10), kTarget + kNormal);
  MoveCursor(25, 21);
  screen.Update(frame);
  EXPECT_EQ(screen.GetSelectedId(), -1) << "the current common level is not offered";

  Choose(37, 21);  // common level 2
  EXPECT_EQ(sp.wearOverride, 3);
  EXPECT_EQ(At(frame, 36, 20), kCommon + kCurrent);
  EXPECT_EQ(BustupAt(frame, 20), kLevel2Body) << "the standing picture searches from level 2 at once";

  Choose(1, 21);  // mode 0
  EXPECT_EQ(sp.wearOverride, 0);
  EXPECT_EQ(BustupAt(frame, 20), RowColour(20));
}

TEST_F(DressTest, TheOtherModeMenuTypeDrawsOnlyTheActiveGroup) {
  Section(u"dress screen").Set(u"mode menu type", u"1");
  OpenAt(0, 0);
  EXPECT_EQ(At(frame, 0, 10), kTarget + kNormal);
  EXPECT_NE(At(frame, 24, 20), kCommon + kNormal);
  GetSystemParameter().wearOverride = 2;
  // The override was changed directly and not through Act, so kActionNone is set to have the next
  // Update draw the page again.
  screen.SetSelectedId(kActionNone);
  screen.Update(frame);
  EXPECT_NE(At(frame, 0, 10), kTarget + kNormal);
  EXPECT_EQ(At(frame, 30, 20), kCommon + kCurrent);
}

TEST_F(DressTest, ADressPageOffersTheSeenCostumesAndTheirLevels) {
  ShowScene();
  OpenAt(0, 0);
  Choose(1, 11);  // character 0
  ASSERT_EQ(screen.Character(), 0);
  EXPECT_EQ(screen.CurrentCostume(), 2) << "the nude costume, last, without a preselection";
  EXPECT_EQ(At(frame, 1, 1), kBase2);
  EXPECT_NE(BustupAt(frame, 20), RowColour(20)) << "the standing pictures are hidden on a dress page";
  EXPECT_EQ(At(frame, 20, 2), kDressButton + kNormal);
  // The lock shows in the drawing and also in the hit test: further down, hovering this button
  // leaves the id at -1.
  EXPECT_EQ(At(frame, 26, 2), kDressButton + kLocked) << "wear 2 was never shown";
  EXPECT_EQ(At(frame, 32, 2), kDressButton + kCurrent);
  // Wear 0's level byte is 0: the nude costume is not the chosen one, no level is current.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(At(frame, 20 + 6 * j, 40), kLevelButton + kNormal) << j;
  EXPECT_EQ(screen.Preview().Width(), 0) << "the nude costume shows no preview";

  MoveCursor(27, 3);
  screen.Update(frame);
  EXPECT_EQ(screen.GetSelectedId(), -1) << "a locked costume cannot be chosen";

  Choose(21, 3);  // the costume of wear 5
  EXPECT_EQ(screen.CurrentCostume(), 0);
  EXPECT_EQ(Level(0, 0), 0);
  EXPECT_EQ(At(frame, 30, 22), kPreview[0]) << "level 0, variant 1 from register 100, at the centre";
  EXPECT_EQ(At(frame, 20, 40), kLevelButton + kCurrent);

  Choose(33, 41);  // level button 2 of wear 5
  EXPECT_EQ(Level(0, 5), 2);
  EXPECT_EQ(At(frame, 32, 40), kLevelButton + kCurrent);
  EXPECT_EQ(At(frame, 30, 22), kPreview[2]);

  Choose(33, 3);  // the nude costume
  EXPECT_EQ(Level(0, 0), 1) << "marks the nude costume as the chosen one, at level 0";
  EXPECT_EQ(At(frame, 20, 40), kLevelButton + kCurrent);
  Choose(33, 41);  // its level button 2
  EXPECT_EQ(Level(0, 0), 3);
  EXPECT_EQ(Level(0, 5), 2);

  // Wear 0 now holds 3, which is level 2, so the scene looks for the picture of that level when it
  // comes back.
  Choose(59, 45);  // back to the selection page
  EXPECT_EQ(screen.Character(), -1);
  EXPECT_EQ(At(frame, 1, 1), kBase);
  EXPECT_EQ(BustupAt(frame, 20), kLevel2Body) << "shown again, every costume from level 2";
}

TEST_F(DressTest, AWearOfAnotherLevelOrVariantGivesItsPreviewAndTheShownCostumeComesFirst) {
  ShowScene(u"bu01u0051a01");  // wear 5, variant 1
  // Marked as seen, or the button of wear 2 would be locked and the choice below would do nothing.
  GetSystemParameter().wearTable[0][2].seen = 1;
  Level(0, 2) = 1;
  OpenAt(0, 0);
  Choose(1, 11);
  EXPECT_EQ(screen.CurrentCostume(), 0) << "the costume of the standing picture shown";
  EXPECT_EQ(At(frame, 30, 22), kPreview[0]);
  *GetSystemParameter().script.ReferRegister(100) = 0;
  Choose(27, 3);  // wear 2: level 1, no variant in the register: variants 1 and 2 are tried
  EXPECT_EQ(screen.CurrentCostume(), 1);
  EXPECT_EQ(Level(0, 0), 0);
  EXPECT_EQ(screen.Preview().Width(), 0) << "no variant from the register, no preview";
  // A register of 0 stops the search before any picture is tried, while a variant without a
  // picture, such as 7, lets it go on to other levels and variants.
  EXPECT_FALSE(screen.LoadDressPreview(0, 2, 0));
  *GetSystemParameter().script.ReferRegister(100) = 7;
  EXPECT_TRUE(screen.LoadDressPreview(0, 2, 0)) << "variant 7 misses, level 1 up, then variant 2";
  EXPECT_EQ(screen.Preview().offsetX, 28);
  // Wear 2's levels are buttons 1 and 3 with a gap between them.
  Choose(20 + 12 + 1, 41);
  // The byte takes the position in the row, not the button's number: the third place is level 2
  // although the second place is empty.
  EXPECT_EQ(Level(0, 2), 2);
}

TEST_F(DressTest, FromTheMapTheBackdropStandsForTheScene) {
  ShowScene();
  // In this mode the page is drawn over the backdrop, and the standing picture in the scene is
  // used neither for drawing nor for choosing the first costume.
  GetSystemParameter().coreMode = 7;
  OpenAt(0, 0);
  EXPECT_EQ(At(frame, 30, 30), kBackdrop);
  Choose(1, 11);
  EXPECT_EQ(At(frame, 30, 30), kBackdrop);
  EXPECT_EQ(screen.CurrentCostume(), 2) << "no standing picture to preselect from";
}

TEST_F(DressTest, TheWheelMovesTheFreePositionOnlyInFreeSightMode) {
  ShowScene();
  OpenAt(0, 0);
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightPosition = 0.5f;
  // Ignored while free sight is off: neither the position nor the view changes. Once it is on, the
  // same step moves 0.5 to 0.55 and switches to view 3, the free position.
  screen.Scroll(0.05);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.5f);
  EXPECT_EQ(sp.freeSightView, 0);
  sp.freeSightEnabled = 1;
  screen.Scroll(0.05);
  EXPECT_FLOAT_EQ(sp.freeSightPosition, 0.55f);
  EXPECT_EQ(sp.freeSightView, 3);
  EXPECT_EQ(screen.GetSelectedId(), kActionNone);
  // The control's face button, base id 100.
  Choose(51, 11);
  EXPECT_EQ(sp.freeSightView, 0);
}

TEST_F(DressTest, LayoutValuesOutsideTheWearTableOrTheSpritesAreRefusedWithALogLine) {
  GetLog().Open(u"dress.log");
  GetLog().SetLevel(kLogWarning);
  OpenAt(0, 0);
  Choose(13, 11);  // character 2 is not in the wear table
  EXPECT_TRUE(screen.IsDressLayoutLoaded());
  EXPECT_EQ(screen.Character(), -1) << "a character without costumes has no page";
  Choose(7, 11);  // character 1
  ASSERT_EQ(screen.Character(), 1);
  const std::vector<DressEntry>& list = screen.Costumes(1);
  // Of the three entries, the one with wear 9 and the one with costume button 7 are dropped whole.
  // The third loses just its level button 9, whose place stays as 0 so that later levels would
  // keep their numbers.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].wear, 0);
  EXPECT_EQ(list[0].levels, (std::vector<uint8_t>{1, 0})) << "a level button not loaded is a gap";
  // Closed before the file is read back, so that the lines written so far are in it.
  GetLog().Close();
  const std::vector<uint8_t> bytes = dir.ReadFile("dress.log");
  std::u16string log;
  // The log is UTF-16 with the low byte first, so two bytes make one character; the bound i + 1
  // keeps an odd last byte from being read as half a pair.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) log += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  for (const char16_t* key : {u"ch02 dress01", u"ch02 dress02", u"ch02 dress03", u"ch03 dress01"})
    EXPECT_NE(log.find(key), std::u16string::npos) << std::string(key, key + 12);
}

TEST_F(DressTest, ClosingShowsTheStandingPicturesHiddenAtTheOpening) {
  Section(u"dress screen").Set(u"show bu", u"0");
  ShowScene();
  OpenAt(0, 0);
  EXPECT_EQ(At(frame, kBustupX + 1, 20), kSceneBg & 0xFFFFFFu);
  // Act accepts the back action and shows the hidden pictures again, but leaves the id in place,
  // since closing the screen is up to the core.
  screen.SetSelectedId(kActionBack);
  EXPECT_TRUE(screen.Act());
  EXPECT_EQ(screen.GetSelectedId(), kActionBack) << "left for the core";
  const UDIBNode* node = scene.FindNode(u"bu01");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->state, kLayerShown);
  screen.SetSelectedId(-1);
  EXPECT_FALSE(screen.Act());
}

}  // namespace
