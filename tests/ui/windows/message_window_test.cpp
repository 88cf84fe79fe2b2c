// The message window: its layout, the auto-advance time, typing on the manual clock, the rows
// of a sync group, the prompt animation, hiding and drawing.
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/play_flags.h"
#include "platform/fonts/fake/fake_fonts.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "support/fake_glyphs.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/message_window.h"
#include "ui/windows/window_fixture.h"

namespace {

using testing_support::BlockGlyph;
using testing_support::PixelAt;

// Both sizes are small to keep pixel checks cheap, and 48 divides evenly into the four prompt
// frames of 12 pixels.
constexpr int kGameWidth = 64;
constexpr int kGameHeight = 48;

// The window reads its sizes, speeds and mode from global objects, so the fixture saves what it
// changes and puts it back in TearDown. Tests must call LoadImage after changing the section, as
// the layout is read there.
class MessageWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    CMainWindow& mw = GetMainWindow();
    savedWidth = mw.gameWidth;
    savedHeight = mw.gameHeight;
    mw.gameWidth = kGameWidth;
    mw.gameHeight = kGameHeight;
    CSystemParameter& sp = GetSystemParameter();
    // TearDown restores these by index, so the order here and there must stay the same.
    saved = {sp.lineLength, sp.fontWidth, sp.fontHeight, sp.messageSpeed, sp.autoSpeed, sp.coreMode};
    savedColour = sp.windowColor;
    savedCutIn = sp.cutInEnabled;
    sp.lineLength = 20;
    sp.fontWidth = 8;
    sp.fontHeight = 10;
    // Multiplied by the layout's base speed of 10, this makes 20 ms for one character.
    sp.messageSpeed = 2;
    sp.autoSpeed = 0;
    sp.coreMode = 0;
    // The face must be registered before defaultFont.Create below asks for it by the same name.
    face = fakes.fonts.AddFace(u"ＭＳ ゴシック", 8);
    for (char16_t c : std::u16string(u"ABCDEFGH名")) face->Set(c, BlockGlyph({"g"}, 0, 8));
    ASSERT_TRUE(sp.defaultFont.Create(12, 400, u"ＭＳ ゴシック", nullptr));
    ResetPlayFlags();
    section = FreshLayout();
    // White for the frame and black for the back surface: a pixel check can then tell an untouched
    // place (white) from one restored from the back (black).
    ASSERT_TRUE(frame.Create(kGameWidth, kGameHeight, 0xFFFFFFFF));
    ASSERT_TRUE(back.Create(kGameWidth, kGameHeight, 0xFF000000));
  }
  // The settings store emptied and a complete "message window" section in it.
  static ConfigSection* FreshLayout() {
    // Clearing first means that optional keys set by an earlier case are unset again. Callers
    // should go on with the returned section, not with a pointer taken before the call.
    GetConfiguration().Clear();
    ConfigSection* section = GetConfiguration().GetOrCreateSection(u"message window");
    section->Set(u"base window", u"*000000FF");
    section->Set(u"unagashi icon", u"*FF0000FF");
    // The fourth number is the frame count. With only three numbers the icon has a single frame.
    section->Set(u"unagashi info", u"0, 0, 0, 4");
    section->Set(u"unagashi pos", u"4, 8");
    // Milliseconds for one frame of the prompt.
    section->Set(u"unagashi speed", u"100");
    section->Set(u"base speed", u"10");
    // The first two numbers are an offset from the window's position, as they are for the name and
    // the prompt.
    section->Set(u"text", u"2, 3, 100, 100");
    section->Set(u"name", u"5, 6, 100, 100");
    return section;
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    // Released here, while the fake fonts still exist; they are a member and go away after
    // TearDown.
    sp.defaultFont.Release();
    sp.lineLength = saved[0], sp.fontWidth = saved[1], sp.fontHeight = saved[2];
    sp.messageSpeed = saved[3], sp.autoSpeed = saved[4], sp.coreMode = saved[5];
    sp.windowColor = savedColour;
    sp.cutInEnabled = savedCutIn;
    GetMainWindow().gameWidth = savedWidth;
    GetMainWindow().gameHeight = savedHeight;
    GetConfiguration().Clear();
    ResetPlayFlags();
    WindowTest::TearDown();
  }
  // A reference, so tests both set the mode and watch the window change it. 2 is typing, 1 waiting
  // for a click and 3 selecting; the window goes from 2 to 1 when the text is complete.
  static int& Mode() { return GetSystemParameter().coreMode; }
  uint32_t FramePixel(int x, int y) const { return PixelAt(frame.GetPixels32(), frame.Width(), frame.Height(), x, y); }

  platform::ScopedFakeFonts fakes;
  std::shared_ptr<platform::FakeFace> face;
  ConfigSection* section = nullptr;
  int savedWidth = 0, savedHeight = 0;
  std::array<int, 6> saved{};
  uint32_t savedColour = 0;
  uint8_t savedCutIn = 1;
};

TEST_F(MessageWindowTest, ReadsItsLayoutAndPlacesEverythingRelativeToTheWindow) {
  section->Set(u"base pos", u"10, 20");
  section->Set(u"cut-in icon", u"*00FF00FF");
  section->Set(u"cut-in pos", u"30, 1");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  EXPECT_EQ(w.hideFlags, 1u);  // starts hidden
  EXPECT_EQ(w.GetImage()->blendMode, kBlendTint);
  EXPECT_EQ(w.GetX(), 10);
  EXPECT_EQ(w.GetImage()->offsetX, 10);
  // Window position plus the part's own offset: 10 + 2 and 20 + 3. The name, prompt and cut-in
  // icon below add up in the same way, for example 10 + 30 = 40 for the cut-in icon.
  EXPECT_EQ(w.MessageText().offsetX, 12);
  EXPECT_EQ(w.MessageText().offsetY, 23);
  // The surface is as wide as the game, not the 100 given in the layout.
  EXPECT_EQ(w.MessageText().Width(), kGameWidth);
  EXPECT_EQ(w.NameText().offsetX, 15);
  EXPECT_EQ(w.NameText().offsetY, 26);
  EXPECT_EQ(w.NameText().Height(), 20);
  EXPECT_EQ(w.PromptIcon().offsetX, 14);
  EXPECT_EQ(w.PromptIcon().offsetY, 28);
  EXPECT_EQ(w.PromptIcon().frameCount, 4u);
  EXPECT_EQ(w.PromptIcon().cellHeight, kGameHeight / 4);
  EXPECT_EQ(w.CutInIcon().offsetX, 40);
  EXPECT_EQ(w.CutInIcon().frameCount, 2u);
  EXPECT_EQ(w.BaseSpeed(), 10);
  // No name colour is set, so opaque white is the default.
  EXPECT_EQ(w.NameColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(w.Rows().empty());
  // It never auto-hides: no show area is read and it stays pinned.
  EXPECT_TRUE(w.IsHeld());
  EXPECT_EQ(w.showRight, 0);
}

TEST_F(MessageWindowTest, BasePosWithOneNumberCentresTheWindowAtTheBottom) {
  section->Set(u"base pos", u"10");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  // The base picture is as large as the game, so centring leaves 0 at the left and bottom
  // alignment leaves 0 at the top. The 10 from the setting isn't used as x.
  EXPECT_EQ(w.GetX(), kGameWidth / 2 - kGameWidth / 2);
  EXPECT_EQ(w.GetY(), 0);
}

TEST_F(MessageWindowTest, ExtremeLayoutValuesKeepThePartsInReach) {
  // The parts add their offset to the window's, so both are set to the limits of int32 to make a
  // plain sum overflow, as in 2147483647 + 2147483647.
  section->Set(u"base pos", u"2147483647, -2147483648");
  section->Set(u"text", u"2147483647, -2147483648, 10, 10");
  section->Set(u"name", u"-2147483648, 2147483647, 10, 10");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  for (int32_t v : {w.GetX(), w.GetY(), w.MessageText().offsetX, w.MessageText().offsetY, w.NameText().offsetX,
                    w.NameText().offsetY})
    EXPECT_LE(std::abs(static_cast<int64_t>(v)), int64_t{1} << 29);
}

TEST_F(MessageWindowTest, NameColoursAndRowAlignment) {
  struct Case {
    const char16_t* colour;
    const char16_t* align;
    uint32_t expectedColour;
    int32_t expectedAlign;
  } cases[] = {
      {nullptr, nullptr, 0xFFFFFFFFu, 0}, {u"0", u"3", 0xFFFFFFFFu, 0},
      {u"0x80FF0000", u"-1", 0x80FF0000u, 0}, {u"255", u"2", 255u, 2}, {u"0x1", u"1", 1u, 1},
  };
  for (const Case& c : cases) {
    // Starts from a new section, so that a null case doesn't see the keys of the case before it.
    ConfigSection* s = FreshLayout();
    s->Set(u"multi messages", u"2");
    if (c.colour) {
      s->Set(u"name color", c.colour);
      s->Set(u"mm name color", c.colour);
    }
    if (c.align) s->Set(u"mm name align", c.align);
    CMessageWindow w;
    ASSERT_TRUE(w.LoadImage(nullptr));
    EXPECT_EQ(w.NameColor(), c.expectedColour);
    ASSERT_EQ(w.Rows().size(), 2u);
    // The second row is checked, which shows that the settings reach more than the first.
    EXPECT_EQ(w.Rows()[1].nameColor, c.expectedColour);
    EXPECT_EQ(w.Rows()[1].align, c.expectedAlign);
  }
}

TEST_F(MessageWindowTest, MissingPicturesEndLoadingWithTheRestAtConstructionValues) {
  {
    section->Set(u"unagashi icon", u"");
    CMessageWindow w;
    EXPECT_FALSE(w.LoadImage(nullptr));
    // Loading stopped at the prompt icon, before the speed and the text surfaces were set up.
    EXPECT_EQ(w.BaseSpeed(), 0);
    EXPECT_EQ(w.MessageText().Width(), 0);
    // Given a message all the same, it types nothing visible and still finishes.
    w.SetShown(true);
    w.SetMessage(-1, u"AB", u"");
    Mode() = 2;
    // Base speed is still 0, so one character is due in each frame without the clock moving, and
    // three frames are enough for "AB" and the change of mode.
    for (int i = 0; i < 3; ++i) w.UpdateFrame(frame, back);
    EXPECT_EQ(Mode(), 1);
  }
  section->Set(u"base window", u"");
  CMessageWindow w;
  EXPECT_FALSE(w.LoadImage(nullptr));
  EXPECT_EQ(w.GetImage()->Width(), 0);
}

TEST_F(MessageWindowTest, AutoAdvanceTimeCountsEveryCodeUnitOfTheText) {
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  GetSystemParameter().autoSpeed = 2;
  // The text has 5 + 2 + 5 = 12 code units, as the backslash and the n count as two. With
  // autoSpeed at 2 the factor is 3, so the result is 3 * 10 * 12 = 360. The name adds nothing.
  EXPECT_EQ(w.SetMessage(-1, u"ABCDE\\nFGHAB", u"名"), 3u * 10u * 12u);
  section->Set(u"base speed", u"0");
  CMessageWindow z;
  ASSERT_TRUE(z.LoadImage(nullptr));
  // The base speed is a factor, so 0 makes the whole time 0.
  EXPECT_EQ(z.SetMessage(-1, u"ABC", u""), 0u);
}

TEST_F(MessageWindowTest, TypesOneCharacterPerStepAndThenWaitsForAClick) {
  // Replaces the fixture's white frame, on which the white glyphs couldn't be seen.
  ASSERT_TRUE(frame.Create(kGameWidth, kGameHeight, 0xFF000000));
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  w.SetMessage(-1, u"ABC", u"名");
  Mode() = 2;
  GetSystemParameter().frameChanged = 0;
  w.UpdateFrame(frame, back);  // no step due yet (2 × 10 ms)
  EXPECT_EQ(w.MessageText().RevealIndex(), 0u);
  // The first frame reveals no character, yet it still reports a change.
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  for (uint32_t expected = 1; expected <= 3; ++expected) {
    // The limit is inclusive: nothing happens after 19 ms, and the character appears at exactly
    // 20. The interval then starts again from that step.
    clock.clock.Advance(19);
    w.UpdateFrame(frame, back);
    EXPECT_EQ(w.MessageText().RevealIndex(), expected - 1);
    clock.clock.Advance(1);
    w.UpdateFrame(frame, back);
    EXPECT_EQ(w.MessageText().RevealIndex(), expected);
    // The mode changes in the same frame that reveals the last character, not one frame later.
    EXPECT_EQ(Mode(), expected == 3 ? 1 : 2);
  }
  // The typed glyphs reached the frame at the text's position (2, 3): the first one's pixel at
  // the pen + 2 and 6 rows under the cell's top + 1, the third one 2 pitches on.
  EXPECT_EQ(FramePixel(2 + 2, 3 + 7), 0xFFFFFFFFu);
  EXPECT_EQ(FramePixel(2 + 2 + 16, 3 + 7), 0xFFFFFFFFu);
  // This is where a fourth character would be, at x 2 + 2 + 3 * 8 = 28. It stays black, as the
  // text has three.
  EXPECT_EQ(FramePixel(2 + 2 + 24, 3 + 7), 0xFF000000u);
}

TEST_F(MessageWindowTest, MessageSpeedZeroOrSkipShowsTheWholeTextInTheFirstFrame) {
  for (int variant = 0; variant < 2; ++variant) {
    CMessageWindow w;
    ASSERT_TRUE(w.LoadImage(nullptr));
    w.SetShown(true);
    // The second variant has a speed of 5, which would mean 50 ms for each character, so there
    // only the skip flag can explain the immediate result.
    GetSystemParameter().messageSpeed = variant == 0 ? 0 : 5;
    GetPlayFlags().current = variant == 0 ? 0 : kPlaySkip;
    w.SetMessage(-1, u"ABCDEFGH", u"");
    Mode() = 2;
    w.UpdateFrame(frame, back);
    // The clock hasn't moved, so no character came from the timer.
    EXPECT_EQ(w.MessageText().RevealIndex(), 8u);
    EXPECT_EQ(Mode(), 1);
  }
}

TEST_F(MessageWindowTest, BaseSpeedZeroStepsEveryFrameAndAHiddenWindowDoesNothing) {
  section->Set(u"base speed", u"0");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  // The window can take a message while hidden; it just doesn't type it until shown.
  w.SetMessage(-1, u"ABC", u"");
  Mode() = 2;
  w.UpdateFrame(frame, back);  // still hidden
  EXPECT_EQ(w.MessageText().RevealIndex(), 0u);
  w.SetShown(true);
  w.UpdateFrame(frame, back);
  w.UpdateFrame(frame, back);
  // One character for each of the two visible frames with no time passed. The earlier hidden frame
  // added none.
  EXPECT_EQ(w.MessageText().RevealIndex(), 2u);
}

TEST_F(MessageWindowTest, PromptAnimatesInClickWaitAndIsErasedInSelectMode) {
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  w.SetMessage(-1, u"A", u"");
  // Set directly, so the prompt can be tested without typing the text first.
  Mode() = 1;
  w.UpdateFrame(frame, back);
  EXPECT_EQ(w.PromptIcon().frame, 0u);  // lastStepTime was just set
  // Exactly 100 ms is enough for a step, and after the last frame, 3, the animation goes back to
  // 0.
  for (uint32_t expected : {1u, 2u, 3u, 0u, 1u}) {
    clock.clock.Advance(100);
    w.UpdateFrame(frame, back);
    EXPECT_EQ(w.PromptIcon().frame, expected);
  }
  EXPECT_EQ(FramePixel(4, 8), 0xFFFF0000u);  // the icon drawn at its place

  GetPlayFlags().current = kPlayAuto;  // no animation while auto runs
  clock.clock.Advance(100);
  w.UpdateFrame(frame, back);
  // The interval has passed, but the frame from before auto mode is kept.
  EXPECT_EQ(w.PromptIcon().frame, 1u);

  GetPlayFlags().current = 0;
  Mode() = 3;
  clock.clock.Advance(100);
  w.UpdateFrame(frame, back);
  EXPECT_EQ(FramePixel(4, 8), 0xFF000000u);  // erased from the back surface, not drawn again
  // The icon's cell is 48 / 4 = 12 high and covers rows 8 to 19. Row 20 is still white, so the
  // erase took just that one cell and not the whole strip.
  EXPECT_EQ(FramePixel(4, 8 + kGameHeight / 4), 0xFFFFFFFFu);
}

TEST_F(MessageWindowTest, OneFramePromptIsNeverDrawn) {
  section->Set(u"unagashi info", u"1, 2, 3");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  Mode() = 1;
  for (int i = 0; i < 3; ++i) {
    clock.clock.Advance(100);
    w.UpdateFrame(frame, back);
  }
  EXPECT_EQ(w.PromptIcon().frameCount, 1u);
  // Still the frame's own white: neither the icon nor the black back surface was copied here,
  // although the mode is click wait.
  EXPECT_EQ(FramePixel(4, 8), 0xFFFFFFFFu);
}

TEST_F(MessageWindowTest, RowsOfASyncGroupStackBelowEachOther) {
  section->Set(u"multi messages", u"3");
  section->Set(u"mm text", u"1, 30, 64, 40");
  section->Set(u"mm name", u"1, 20, 64, 10");
  section->Set(u"mm interval", u"4");
  section->Set(u"base pos", u"0, 0");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  // An index from 0 up fills that row of the group, while -1 uses the single form.
  w.SetMessage(0, u"AB", u"名");
  w.SetMessage(1, u"CD", u"名");
  w.SetMessage(2, u"E\\nF", u"名");
  ASSERT_TRUE(w.InRowForm());
  // A reference to the window's own rows, so the checks below see what later messages do to them.
  const auto& rows = w.Rows();
  EXPECT_EQ(rows[0].text.offsetY, 30);
  // Rows are 10 + 4 = 14 apart, the 4 being the interval from the layout. Texts lie at 30, 44 and
  // 58, and names move by the same step from 20.
  EXPECT_EQ(rows[1].text.offsetY, 30 + 10 + 4);
  EXPECT_EQ(rows[1].name.offsetY, 20 + 10 + 4);
  EXPECT_EQ(rows[2].text.offsetY, 30 + 2 * (10 + 4));
  EXPECT_EQ(rows[2].text.Text(), u"E\\nF");

  Mode() = 2;
  // At speed 0 one frame completes the rows together, and the mode changes once they are done.
  GetSystemParameter().messageSpeed = 0;
  w.UpdateFrame(frame, back);
  EXPECT_EQ(Mode(), 1);
  // The reveal index counts code units, so the row with the line break ends at 4, not at 2.
  for (const MessageRow& r : rows) EXPECT_EQ(r.text.RevealIndex(), r.text.Text().size());

  // A single-form message leaves the rows as they were; the next row 0 clears them.
  w.SetMessage(-1, u"G", u"");
  EXPECT_FALSE(w.InRowForm());
  EXPECT_EQ(rows[1].text.offsetY, 44);
  w.SetMessage(0, u"H", u"");
  // Row 2 got no message of its own this time, so blank pixels here must come from the new row 0.
  const uint32_t* p = rows[2].text.GetPixels32();
  bool any = false;
  for (int i = 0; i < rows[2].text.Width() * rows[2].text.Height(); ++i) any = any || p[i] != 0;
  EXPECT_FALSE(any);
}

TEST_F(MessageWindowTest, HidingClearsTheTextsButKeepsThem) {
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  w.SetShown(true);
  w.SetMessage(-1, u"AB", u"名");
  // Draws the full text at once, so there is something to clear without running the clock.
  w.RevealAll(frame);
  // A cleared surface holds zeros throughout, so one pixel that isn't zero means that something is
  // drawn.
  auto lit = [](const UDIB& s) {
    for (int i = 0; i < s.Width() * s.Height(); ++i)
      if (s.GetPixels32()[i] != 0) return true;
    return false;
  };
  // Checked before hiding, or else surfaces that were blank all along would pass the checks below.
  ASSERT_TRUE(lit(w.NameText()));
  ASSERT_TRUE(lit(w.MessageText()));
  w.SetShown(false);
  EXPECT_EQ(w.hideFlags, 1u);
  EXPECT_FALSE(lit(w.NameText()));
  EXPECT_FALSE(lit(w.MessageText()));
  EXPECT_EQ(w.MessageText().Text(), u"AB");
  // Hiding wipes the pixels but not the typing progress, so the text still counts as fully
  // revealed.
  EXPECT_EQ(w.MessageText().RevealIndex(), 2u);
}

TEST_F(MessageWindowTest, DrawsOnlyWhileVisibleAndShowsTheCutInState) {
  section->Set(u"cut-in icon", u"*00FF00FF");
  CMessageWindow w;
  ASSERT_TRUE(w.LoadImage(nullptr));
  UDIB target;
  ASSERT_TRUE(target.Create(kGameWidth, kGameHeight, 0xFFFFFFFF));
  // Loading leaves the window hidden, so this draw must not touch the target.
  w.Draw(target, 0, 0);
  EXPECT_EQ(PixelAt(target.GetPixels32(), kGameWidth, kGameHeight, 0, 40), 0xFFFFFFFFu);
  w.SetShown(true);
  GetSystemParameter().cutInEnabled = 1;
  GetSystemParameter().windowColor = 0xFF808080u;
  w.Draw(target, 0, 0);
  // Draw picks the icon's frame from cutInEnabled; 1 selects the second of its two frames.
  EXPECT_EQ(w.CutInIcon().frame, 1u);
  EXPECT_NE(PixelAt(target.GetPixels32(), kGameWidth, kGameHeight, 0, 40), 0xFFFFFFFFu);
}

}  // namespace

// The sample game's layout and pictures load as the game writes them.
TEST(SampleGameWindows, MessageWindowLoadsCentredAtTheBottom) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddWindows(game));
  // Written to disk and then loaded through the normal settings path, so the test covers the
  // file's format as well as its values.
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  // Reset here and again at the end, so that neither an earlier test's resources nor those of this
  // temporary folder carry over.
  ResetResourceManagerForTesting();
  CMainWindow& mw = GetMainWindow();
  // This test has no fixture, so it saves and restores the game size itself.
  const int w = mw.gameWidth, h = mw.gameHeight;
  // Must be set before LoadImage, which works out the centred position from the game size.
  mw.gameWidth = 800;
  mw.gameHeight = 600;
  {
    // The inner block destroys the window before the game size, resources and settings are put
    // back.
    CMessageWindow window;
    EXPECT_TRUE(window.LoadImage(nullptr));
    EXPECT_EQ(window.GetX(), 20);
    EXPECT_EQ(window.GetY(), 450);
    EXPECT_EQ(window.PromptIcon().frameCount, 4u);
    EXPECT_EQ(window.PromptIcon().cellHeight, 16);
    EXPECT_EQ(window.CutInIcon().frameCount, 2u);
    // The colour comes from the sample's settings; the default would be white.
    EXPECT_EQ(window.NameColor(), 0xFFFFE080u);
  }
  mw.gameWidth = w;
  mw.gameHeight = h;
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
