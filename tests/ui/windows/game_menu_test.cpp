// The game menu: its layout, icon positions, the indicator frames, drawing order, hover while
// visible, and its saved hide word.
#include "ui/windows/game_menu.h"

#include "resources/resource_manager.h"
#include "script/save_stream.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/information_window.h"
#include "ui/windows/level_meter_window.h"
#include "menu_window_fixture.h"

namespace {

// Tells the drawn pictures apart by address, so it works only with pictures that belong to this
// very window, not with copies. A picture that is none of the three icons is reported as "base".
std::string Name(const Recording<CGameMenu>& w, const UDIB& p) {
  if (&p == &w.autoExIcon.picture) return "autoex";
  if (&p == &w.cutInIcon.picture) return "cutin";
  if (&p == &w.holdIcon.picture) return "hold";
  return "base";
}

// Gives the menu a full layout in the configuration and records its drawing by picture name. The
// tests call LoadImage themselves, so they can change keys first. The menu starts hidden, so tests
// that draw have to show it as well.
class GameMenuTest : public MenuWindowTest {
 protected:
  void SetUp() override {
    MenuWindowTest::SetUp();
    ConfigSection* s = Section(u"game menu");
    s->Set(u"base", u"*00FF00FF");
    s->Set(u"autoex icon", u"*FF0000FF");
    s->Set(u"autoex pos", u"1, 2");
    s->Set(u"cut-in icon", u"*0000FFFF");
    // A negative offset is allowed: this icon lies three pixels left of the window's own position.
    s->Set(u"cut-in pos", u"-3, 4");
    s->Set(u"hold icon", u"*FFFFFFFF");
    s->Set(u"hold pos", u"5, 6");
    s->Set(u"base pos", u"10, 20");
    CSystemParameter& sp = GetSystemParameter();
    // The auto-ex and cut-in indicators read these shared settings when drawn, so the old values
    // are kept for TearDown.
    savedAutoEx = sp.autoExMode;
    savedCutIn = sp.cutInEnabled;
    menu.namer = Name;
  }
  void TearDown() override {
    GetSystemParameter().autoExMode = savedAutoEx;
    GetSystemParameter().cutInEnabled = savedCutIn;
    MenuWindowTest::TearDown();
  }
  uint8_t savedAutoEx = 0, savedCutIn = 0;
  Recording<CGameMenu> menu;
};

// Two separate conditions keep the menu from drawing: bit 0 of the hide word, set from the start,
// and the auto-hide state. Showing the window clears the first, and the second alone still blocks
// the drawing.
TEST_F(GameMenuTest, StartsHiddenAndDrawsNothingUntilShown) {
  ASSERT_TRUE(menu.LoadImage(nullptr));
  EXPECT_EQ(menu.hideFlags & 1u, 1u);
  menu.Draw(target, 0, 0);
  EXPECT_TRUE(menu.drawn.empty());
  menu.SetShown(true);
  menu.autoHidden = 1;
  menu.Draw(target, 0, 0);
  EXPECT_TRUE(menu.drawn.empty());
}

TEST_F(GameMenuTest, DrawsPictureThenIconsAtTheirPlacesWithTheIndicatorFrames) {
  ASSERT_TRUE(menu.LoadImage(nullptr));
  menu.SetShown(true);
  CSystemParameter& sp = GetSystemParameter();
  struct Case {
    uint8_t autoEx, cutIn, held;
  };
  // Between them, the three cases show each indicator both off and on, so both frames of every
  // icon are asked for.
  for (const Case c : {Case{0, 1, 1}, Case{1, 0, 0}, Case{1, 1, 1}}) {
    sp.autoExMode = c.autoEx;
    sp.cutInEnabled = c.cutIn;
    menu.held = c.held;
    menu.drawn.clear();
    menu.Draw(target, 100, 200);
    // The base comes first because the icons lie on it. Positions add up from three parts: the
    // origin given to Draw, the window's position and the icon's offset, so the cut-in icon's x is
    // 100 + 10 - 3 = 107.
    const std::vector<DrawnPicture> expected = {{"base", 0, 110, 220},
                                                {"autoex", c.autoEx, 111, 222},
                                                {"cutin", c.cutIn, 107, 224},
                                                {"hold", c.held, 115, 226}};
    EXPECT_EQ(menu.drawn, expected) << int(c.autoEx) << int(c.cutIn) << int(c.held);
  }
  // Two frames of a 60-pixel picture.
  EXPECT_EQ(menu.holdIcon.picture.cellHeight, 30);
}

TEST_F(GameMenuTest, AFrameBeyondTheStripKeepsTheFrameShownBefore) {
  ASSERT_TRUE(menu.LoadImage(nullptr));
  menu.SetShown(true);
  // Drawing once with a valid mode sets frame 1. Mode 5 has no frame in a strip of two, so the
  // second Draw must leave that 1 in place instead of going back to 0.
  GetSystemParameter().autoExMode = 1;
  menu.Draw(target, 0, 0);
  GetSystemParameter().autoExMode = 5;
  menu.Draw(target, 0, 0);
  EXPECT_EQ(menu.autoExIcon.picture.frame, 1u);
}

TEST_F(GameMenuTest, MovingTheWindowMovesItsIcons) {
  ASSERT_TRUE(menu.LoadImage(nullptr));
  // The new position replaces the one from the layout, and each icon is placed again from its own
  // offset: -7 - 3 = -10 and 3 + 4 = 7 for the cut-in icon.
  menu.SetPosition(-7, 3);
  EXPECT_EQ(menu.GetX(), -7);
  EXPECT_EQ(menu.Picture().offsetX, -7);
  EXPECT_EQ(menu.Picture().offsetY, 3);
  EXPECT_EQ(menu.cutInIcon.picture.offsetX, -10);
  EXPECT_EQ(menu.cutInIcon.picture.offsetY, 7);
  EXPECT_EQ(menu.holdIcon.picture.offsetX, -2);
}

TEST_F(GameMenuTest, LayoutWithoutBaseFailsAndMissingKeysLeaveEmptyIcons) {
  // The base picture is the one key the layout can't do without; an empty value makes LoadImage
  // fail.
  Section(u"game menu")->Set(u"base", u"");
  EXPECT_FALSE(menu.LoadImage(nullptr));

  GetConfiguration().Clear();
  ConfigSection* s = Section(u"game menu");
  s->Set(u"base", u"*00FF00FF");
  s->Set(u"cut-in pos", u"9, 9");  // without its icon: not read
  s->Set(u"base pos", u"12");      // incomplete: (0, 0)
  s->Set(u"auto hide", u"300");
  s->Set(u"show area", u"1, 2, 3, 4");
  // A new window is used so that nothing from the full layout in SetUp can hide a missing key.
  Recording<CGameMenu> bare;
  bare.namer = Name;
  ASSERT_TRUE(bare.LoadImage(nullptr));
  EXPECT_EQ(bare.GetX(), 0);
  EXPECT_EQ(bare.GetY(), 0);
  EXPECT_EQ(bare.cutInIcon.relX, 0);
  EXPECT_EQ(bare.cutInIcon.picture.pixels, nullptr);
  EXPECT_EQ(bare.autoHideDelay, 300u);
  // The area is given as position and size but kept as edges: right = 1 + 3 = 4 and bottom = 2 + 4
  // = 6.
  EXPECT_EQ(bare.showRight, 4);
  EXPECT_EQ(bare.showBottom, 6);
  // Empty icons still go through drawing without harm.
  bare.SetShown(true);
  UDIB real;
  ASSERT_TRUE(real.Create(kGameWidth, kGameHeight, 0));
  // A plain menu without the recorder draws onto a real surface, so the pictures without pixels
  // pass through the actual drawing code too. The comparison masks out the alpha byte.
  CGameMenu plain;
  ASSERT_TRUE(plain.LoadImage(nullptr));
  plain.SetShown(true);
  plain.Draw(real, 0, 0);
  EXPECT_EQ(real.GetPixels32()[0] & 0x00FFFFFFu, 0x0000FF00u);
}

// A window whose layout failed is still registered, shown and drawn by the game.
TEST_F(GameMenuTest, WindowsWithoutALayoutDrawNothingWhenShown) {
  GetConfiguration().Clear();
  CGameMenu plainMenu;
  CInformationWindow plainInfo;
  CLevelMeterWindow plainMeter;
  IMenuWindow* all[] = {&plainMenu, &plainInfo, &plainMeter};
  GetPlayFlags().current |= kPlaySkip;
  // The failed load does not stop the caller: showing, updating and drawing follow all the same,
  // through the common interface, and must cope with pictures that were never set.
  for (IMenuWindow* w : all) {
    EXPECT_FALSE(w->LoadImage(nullptr));
    w->SetShown(true);
    bool changed = false;
    w->Update(&changed);
    w->Draw(target, 3, 4);
  }
  EXPECT_EQ(target.GetPixels32()[0], 0u);
}

TEST_F(GameMenuTest, HoversButtonsOnlyWhileVisible) {
  ASSERT_TRUE(menu.LoadImage(nullptr));
  RectButton button(7, 0, 0, 10, 10);
  menu.AddSystemButton(&button);
  // The cursor is over the button from the start, so between the two updates only the menu's
  // visibility changes. While hidden, the menu reports -1.
  MoveCursor(5, 5);
  menu.UpdateFrame(frame, back);
  EXPECT_EQ(menu.hoveredButtonId, -1);
  menu.SetShown(true);
  menu.UpdateFrame(frame, back);
  EXPECT_EQ(menu.GetHoveredButton(), 7);
}

TEST_F(GameMenuTest, SavesOnlyTheHideWord) {
  // Two bits are set, so the round trip shows that the whole word is kept and not just the hidden
  // bit. It is written as four bytes, lowest first, with nothing after it.
  menu.hideFlags = 0x3;
  SaveWriter out;
  ASSERT_TRUE(menu.SaveState(out));
  EXPECT_EQ(out.Bytes(), (std::vector<uint8_t>{3, 0, 0, 0}));
  CGameMenu other;
  SaveReader in(out.Bytes());
  ASSERT_TRUE(other.LoadState(in));
  EXPECT_EQ(other.hideFlags, 3u);
}

}  // namespace

// The sample game's three menu layouts and pictures load as the game writes them.
TEST(SampleGameWindows, MenuWindowsLoadTheirLayouts) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddMenuWindows(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  ResetResourceManagerForTesting();
  {
    // The windows live in an inner block, so they and their pictures are gone before the resource
    // manager is reset.
    CGameMenu menu;
    EXPECT_TRUE(menu.LoadImage(nullptr));
    EXPECT_EQ(menu.GetX(), 600);
    // The icon's offset is its place on the screen, not within the menu: 600 for the window plus
    // 168 for the icon.
    EXPECT_EQ(menu.holdIcon.picture.offsetX, 768);
    EXPECT_EQ(menu.holdIcon.picture.cellHeight, 24);
    EXPECT_EQ(menu.autoHideDelay, 1500u);
    CInformationWindow info;
    EXPECT_TRUE(info.LoadImage(nullptr));
    EXPECT_EQ(info.specialDayPeriod, 30);
    EXPECT_EQ(info.digitOffset, -12);
    EXPECT_EQ(info.dayDigit.frameCount, 10u);
    EXPECT_EQ(info.dayDigit.offsetX, 104);
    CLevelMeterWindow meter;
    EXPECT_TRUE(meter.LoadImage(nullptr));
    EXPECT_EQ(meter.GetY(), 68);
    EXPECT_EQ(meter.meterSprite.frameCount, 11u);
    // Equal to the window's own y of 68, so the level picture sits at the window's top edge.
    EXPECT_EQ(meter.levelSprite.offsetY, 68);
  }
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
