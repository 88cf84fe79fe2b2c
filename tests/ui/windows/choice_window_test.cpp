// The choice window: its layout by the formulas, the design chosen, taken-before choices, the
// hover redraw, the hand-over of a decision to the script machine and the arrows' wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "platform/text/text.h"
#include "platform/fonts/fake/fake_fonts.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "support/bmp_builder.h"
#include "support/fake_glyphs.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/choice_window.h"
#include "ui/windows/window_fixture.h"

namespace {

using testing_support::MakeBmp32;
using testing_support::MakeBmp8;
using testing_support::PixelAt;
using testing_support::ScriptBuilder;

// Frame 0 of the item strip is for a choice not yet taken, frame 1 for one taken before. The
// colours differ from each other and from the background, so one pixel tells which frame was
// drawn, if any.
constexpr uint32_t kNewFrame = 0xFFFF0000u, kTakenFrame = 0xFF00FF00u;
constexpr uint32_t kBack = 0xFF000000u;

// Builds a small game in a temporary folder, with one choice design and a script that stops at a
// choice command. A test usually sets layout keys, calls LoadChoices and then select.Open, which
// takes its items from the script's registered options. The main window, system parameters,
// configuration and resource manager are shared by the whole process, so TearDown has to put them
// back.
class ChoiceWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    CMainWindow& mw = GetMainWindow();
    savedWidth = mw.gameWidth;
    savedHeight = mw.gameHeight;
    mw.gameWidth = 800;
    mw.gameHeight = 600;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    // A 300 x 40 item: frame 0 red, frame 1 green; the mask hits the whole item.
    std::vector<uint32_t> strip;
    // The rows go in bottom first, as a BMP stores them. Counting y down from 79 pushes the green
    // lower half first and leaves red in the top 40 rows, which are frame 0.
    for (int y = 79; y >= 0; --y)
      for (int x = 0; x < 300; ++x) strip.push_back(y < 40 ? kNewFrame : kTakenFrame);
    ASSERT_TRUE(game.WriteFile("graphics/system/item.bmp", MakeBmp32(300, 80, strip)));
    // The mask is as high as one frame, not as the whole strip, because it covers the item as
    // shown on the screen.
    ASSERT_TRUE(game.WriteFile("graphics/system/item_hit.bmp",
                               MakeBmp8(300, 40, std::vector<uint8_t>(300 * 40, 1), {0, 0xFFFFFF})));
    ASSERT_TRUE(game.WriteFile("graphics/system/item_head.bmp", MakeBmp32(300, 16, 0xFF0000FFu)));
    ASSERT_TRUE(game.WriteFile("graphics/system/item_foot.bmp", MakeBmp32(300, 8, 0xFFFFFF00u)));
    ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
    GetConfiguration().SetMergeFlag(0);
    ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
    // Reset after the pictures are written, so that nothing held from an earlier test takes their
    // place.
    ResetResourceManagerForTesting();
    section = GetConfiguration().GetOrCreateSection(u"select window");
    // The choices are centred on this line. Three items of 40 with gaps of 10 take 140 rows, so
    // the first one starts at 300 - 70 = 230.
    section->Set(u"vertical datum line", u"300");
    // One name stands for a family of pictures: the strip itself, its mask with _hit, and the
    // header and footer with _head and _foot.
    section->Set(u"design0 item", u"item");
    section->Set(u"design0 interval", u"10");
    section->Set(u"design0 interval width", u"0");
    section->Set(u"design0 text pos", u"4, 4");
    section->Set(u"design0 default color", u"0xFFFFFF");
    section->Set(u"design0 already color", u"0x808080");
    section->Set(u"design0 select color", u"0x0000FF");
    CSystemParameter& sp = GetSystemParameter();
    saved = {sp.lineLength, sp.fontWidth, sp.fontHeight};
    // These three give the size of an item that has no picture: 20 characters of 8 make it 160
    // wide, and one line makes it 10 high.
    sp.lineLength = 20;
    sp.fontWidth = 8;
    sp.fontHeight = 10;
    // The fake face has to be there before the next line creates the default font by its name.
    fakes.fonts.AddFace(u"ＭＳ ゴシック", 8);
    ASSERT_TRUE(sp.defaultFont.Create(12, 400, u"ＭＳ ゴシック", nullptr));
    sp.frameChanged = 0;
    ResetPlayFlags();
    // The window draws into frame, while back holds the picture without choices, from which
    // UpdateHover restores an item before drawing it again.
    ASSERT_TRUE(frame.Create(800, 600, kBack));
    ASSERT_TRUE(back.Create(800, 600, kBack));
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.defaultFont.Release();
    // The indexes follow the order in which SetUp filled the list: line length, font width, font
    // height.
    sp.lineLength = saved[0], sp.fontWidth = saved[1], sp.fontHeight = saved[2];
    sp.frameChanged = 0;
    sp.script.Unload();
    GetMainWindow().gameWidth = savedWidth;
    GetMainWindow().gameHeight = savedHeight;
    ResetResourceManagerForTesting();
    GetConfiguration().Clear();
    ResetPlayFlags();
    WindowTest::TearDown();
  }

  // "boot" registers n jumping choices (types 1..n) and stops at the choice command; choice i
  // leads to label "after", which registers the same choices again.
  void LoadChoices(int n, int kind = 0) {
    ScriptBuilder b;
    b.AddRegister(1000, 0x102, 0);
    // Both labels carry the same choices, so after a decision the script arrives at an equal
    // choice command and the window can be opened again with one choice marked as taken.
    for (const char16_t* label : {u"boot", u"after"}) {
      b.Label(label);
      for (int i = 0; i < n; ++i) {
        const std::u16string text = u"choice " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        // Kind 0 registers choices that jump to a label; another kind registers choices that carry
        // a value, 0, 10, 20 and so on, and passes the kind through for the design test.
        if (kind == 0)
          b.OptionJump(i, u"after", text, i + 1);
        else
          b.OptionValue(i, kind, i + 1, 10 * i, text);
      }
      b.Select(0);
    }
    b.Write("gvxx.dat");
    // Tests call this several times in a loop, so the script loaded before is dropped before Init
    // reads the new file.
    Script().Unload();
    ASSERT_TRUE(Script().Init());
    // A single Fetch runs through the option commands and returns at the choice command. By then
    // the script holds the n options that Open needs, so Open must come after this.
    ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  }
  static CScript& Script() { return GetSystemParameter().script; }
  static int Fetch() {
    const uint8_t* operands = nullptr;
    return Script().Fetch(&operands);
  }
  // The size given here must match the one frame is created with; tests that create it again keep
  // 800 x 600.
  uint32_t FramePixel(int x, int y) const { return PixelAt(frame.GetPixels32(), 800, 600, x, y); }

  testing_support::TempDir dir;
  SampleGame game;
  // Points into the shared configuration. Clearing the configuration ends its life, so a test that
  // does so has to fetch the section again.
  ConfigSection* section = nullptr;
  platform::ScopedFakeFonts fakes;
  std::vector<int> saved;
  int savedWidth = 0, savedHeight = 0;
  USelect select;
};

// Across, the middle of the row of items stays centred: x = (800 - 300) / 2 + i * shift - (n - 1)
// * shift / 2, so a shift of 20 with three items gives 230, 250 and 270. Down, half the total
// height is taken off 300. The footer follows the last item by its height and one more gap: 330 +
// 40 + 10 = 380. Without a header, HeaderY equals the first item's y.
TEST_F(ChoiceWindowTest, ItemsAreLaidOutByTheDesignsFormulas) {
  struct Case {
    int n;
    const char16_t* gap;
    const char16_t* shift;
    bool header;
    std::vector<std::pair<int, int>> items;
    int headerY, footerY;
  } cases[] = {
      {3, u"10", u"0", false, {{250, 230}, {250, 280}, {250, 330}}, 230, 380},
      {3, u"10", u"20", false, {{230, 230}, {250, 280}, {270, 330}}, 230, 380},
      // The shift's halving rounds toward zero: (1 × −3) / 2 = −1.
      {2, u"10", u"-3", false, {{251, 255}, {248, 305}}, 255, 355},
      // Header 16 and footer 8 high: y0 = 300 − (20 + 120 + 8 + 16) / 2.
      {3, u"10", u"0", true, {{250, 234}, {250, 284}, {250, 334}}, 218, 384},
      // An odd total halves toward minus infinity: y0 = 300 − (−1 + 80) >> 1 = 261.
      {2, u"-1", u"0", false, {{250, 261}, {250, 300}}, 261, 339},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n * 1000 + (c.header ? 1 : 0));
    section->Set(u"design0 interval", c.gap);
    section->Set(u"design0 interval width", c.shift);
    section->Set(u"design0 header/footer", c.header ? u"1" : u"0");
    LoadChoices(c.n);
    // The same window is opened for every case without a reset, so Open has to read the layout
    // keys afresh and replace the items of the case before.
    ASSERT_TRUE(select.Open());
    ASSERT_EQ(select.Items().size(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(select.Items()[i].X(), c.items[i].first) << i;
      EXPECT_EQ(select.Items()[i].Y(), c.items[i].second) << i;
      EXPECT_EQ(select.Items()[i].GetIndex(), static_cast<int32_t>(i));
    }
    EXPECT_EQ(select.HasHeader(), c.header);
    EXPECT_EQ(select.HeaderX(), 250);
    EXPECT_EQ(select.HeaderY(), c.headerY);
    EXPECT_EQ(select.FooterY(), c.footerY);
  }
}

TEST_F(ChoiceWindowTest, DrawShowsHeaderItemsAndFooterUnlessTheWindowsAreHidden) {
  // With the header, the block starts at 218, and the items follow at 234, 284 and 334. Rows 274
  // to 283 are the first gap, and the footer starts at 384.
  section->Set(u"design0 header/footer", u"1");
  LoadChoices(3);
  ASSERT_TRUE(select.Open());
  select.Draw(frame);
  EXPECT_EQ(FramePixel(251, 219), 0xFF0000FFu);  // header
  EXPECT_EQ(FramePixel(251, 235), kNewFrame);    // item 0
  EXPECT_EQ(FramePixel(548, 373), kNewFrame);    // item 2's bottom-right corner
  EXPECT_EQ(FramePixel(251, 274), kBack);        // the gap
  EXPECT_EQ(FramePixel(251, 385), 0xFFFFFF00u);  // footer
  EXPECT_EQ(FramePixel(249, 235), kBack);
  EXPECT_EQ(select.Items()[0].Icon(), nullptr) << "no icon picture, no icon";

  // A fresh frame removes the first drawing, so the background pixel below proves that the hidden
  // flag stopped the second Draw although the window is still open.
  ASSERT_TRUE(frame.Create(800, 600, kBack));
  GetPlayFlags().current |= kPlayWindowsHidden;
  select.Draw(frame);
  EXPECT_EQ(FramePixel(251, 235), kBack);
}

TEST_F(ChoiceWindowTest, DesignComesFromTheFirstChoiceOrTheAutoTypeForKindMinusTwo) {
  // Design 3 gets a gap of 0 against the 10 of design 0, so the distance between two items, 40 or
  // 50, shows that the chosen design's own layout is used and not just its number.
  section->Set(u"design3 item", u"item");
  section->Set(u"design3 interval", u"0");
  section->Set(u"vertical datum line", u"100");
  struct Case {
    int kind;
    const char16_t* autoType;
    // Kind -2 takes its design from the auto type key, and the values 12 and -1 fall back to
    // design 0. Kind -1 ignores the key, even when it holds a usable 3.
    int design;
  } cases[] = {{-2, u"3", 3}, {-2, u"12", 0}, {-2, u"-1", 0}, {-1, u"3", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.design));
    section->Set(u"option2 auto type", c.autoType);
    LoadChoices(2, c.kind);
    ASSERT_TRUE(select.Open());
    EXPECT_EQ(select.GetDesign(), c.design);
    // Design 3 has no interval: the items touch.
    EXPECT_EQ(select.Items()[1].Y() - select.Items()[0].Y(), c.design == 3 ? 40 : 50);
  }
}

TEST_F(ChoiceWindowTest, OpenFailsOnlyWithoutChoices) {
  // With no options registered, the script still stops at its choice command, but Open reports
  // false. Draw after that must leave the middle of the frame alone.
  LoadChoices(0);
  EXPECT_FALSE(select.Open());
  select.Draw(frame);
  EXPECT_EQ(FramePixel(400, 300), kBack);
}

TEST_F(ChoiceWindowTest, ChoiceWhosePicturesCannotBeLoadedIsShownWithWhatLoaded) {
  // The strip is two frames high, so the item comes out at 80 / 2 = 40 even without a mask to give
  // its size.
  ASSERT_TRUE(game.WriteFile("graphics/system/bare.bmp", MakeBmp32(300, 80, kNewFrame)));
  ASSERT_TRUE(game.WriteFile("graphics/system/lone_hit.bmp",
                             MakeBmp8(300, 40, std::vector<uint8_t>(300 * 40, 1), {0, 0xFFFFFF})));
  ResetResourceManagerForTesting();
  GetLog().Close();
  // The log gets a file of its own at debug level, so that the message about each missing picture
  // can be looked up below.
  GetLog().Open(u"choice.log");
  GetLog().SetLevel(kLogDebug);
  struct Case {
    const char16_t* item;  // nullptr: no key
    int width, height;     // the item's size
    bool strip;            // the strip is drawn
    const char16_t* missing;
  } cases[] = {
      {u"bare", 300, 40, true, u"bare_hit"},      // no mask: the strip's frame, hit by its rectangle
      {u"lone", 300, 40, false, u"lone"},         // no strip: the mask's size
      {u"missing", 160, 10, false, u"missing"},   // neither: one line of 20 characters of 8
      {nullptr, 160, 10, false, u"(null)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::text::ToUtf8(c.missing));
    if (c.item != nullptr) {
      section->Set(u"design0 item", c.item);
    } else {
      // Clearing drops every key, not just the item's name, and leaves the old section pointer
      // invalid. This case therefore stands last in the table; a case after it would run without
      // the layout from SetUp.
      GetConfiguration().Clear();
      section = GetConfiguration().GetOrCreateSection(u"select window");
      section->Set(u"vertical datum line", u"300");
    }
    LoadChoices(2);
    ASSERT_TRUE(select.Open());
    ASSERT_EQ(select.Items().size(), 2u);
    const UItem& first = select.Items()[0];
    // The item is centred by its own width, whichever source gave it: 400 - 150 = 250 for a
    // picture, 400 - 80 = 320 for the text size.
    EXPECT_EQ(first.X(), 400 - c.width / 2);
    EXPECT_EQ(first.TextSurface().Width(), c.width);
    EXPECT_EQ(first.TextSurface().Height(), c.height);
    ASSERT_TRUE(frame.Create(800, 600, kBack));
    select.Draw(frame);
    // Compares "this pixel is red" with the expected flag, so the cases without a strip fail if
    // red does appear.
    EXPECT_EQ(FramePixel(first.X() + 1, first.Y() + c.height - 1) == kNewFrame, c.strip);
    // The item is hit anywhere on its rectangle (or its mask) and can be decided.
    MoveCursor(first.X() + c.width - 1, first.Y() + c.height - 1);
    select.UpdateHover(frame, back);
    EXPECT_EQ(select.GetHovered(), 0);
    // One pixel right of the last column: the cursor at X + width is already outside.
    MoveCursor(first.X() + c.width, first.Y());
    select.UpdateHover(frame, back);
    EXPECT_EQ(select.GetHovered(), -1);
    const std::vector<uint8_t> bytes = dir.ReadFile("choice.log");
    std::u16string log;
    // The log is UTF-16 with the low byte first, so two bytes make one character. The file is read
    // while the log is still open.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) log += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    // The log grows from case to case, but each case misses a different name. The line end in the
    // search text keeps "lone" from matching a longer name such as "lone_hit".
    EXPECT_NE(log.find(u"USelect::Open : 選択肢の画像を読み込めません : " + std::u16string(c.missing) + u"\n"),
              std::u16string::npos);
  }
  // The log file lies in the fixture's temporary folder, so it is closed before that folder goes
  // away.
  GetLog().Close();
}

TEST_F(ChoiceWindowTest, ExtremeLayoutValuesKeepTheItemsInReach) {
  section->Set(u"vertical datum line", u"2147483647");
  section->Set(u"design0 interval", u"-2147483648");
  // Multiplied by the item index, this value no longer fits 32 bits: 2 * 2147483647 = 4294967294.
  // The positions must be worked out wider and then limited.
  section->Set(u"design0 interval width", u"2147483647");
  LoadChoices(3);
  ASSERT_TRUE(select.Open());
  for (const UItem& item : select.Items()) {
    // The limit of 2^29 leaves room to add an item's size or a cursor distance in 32 bits.
    // Widening before abs matters because the smallest 32-bit value has no positive counterpart.
    EXPECT_LE(std::abs(static_cast<int64_t>(item.X())), 1 << 29);
    EXPECT_LE(std::abs(static_cast<int64_t>(item.Y())), 1 << 29);
  }
  select.Draw(frame);
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.GetHovered(), -1);
}

TEST_F(ChoiceWindowTest, HoverRedrawsOnlyOnChangeAndTheLastOverlappingItemWins) {
  // Items overlap by 20 rows: y = 270 and 290.
  section->Set(u"design0 interval", u"-20");
  LoadChoices(2);
  ASSERT_TRUE(select.Open());
  ASSERT_EQ(select.Items()[1].Y(), 290);
  select.Draw(frame);
  // Cleared by the test, so that a 1 afterwards can only come from UpdateHover.
  GetSystemParameter().frameChanged = 0;

  // Row 300 lies in 270 to 309 and in 290 to 329. Both items count as hovered and take the select
  // colour, but the window reports the later one, which is drawn on top.
  MoveCursor(400, 300);  // in both
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.GetHovered(), 1);
  EXPECT_TRUE(select.Items()[0].IsHovered());
  EXPECT_TRUE(select.Items()[1].IsHovered());
  EXPECT_EQ(select.Items()[1].CurrentColour(), 0x0000FFu);
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);

  // No change: nothing is drawn (a mark in the frame stays).
  GetSystemParameter().frameChanged = 0;
  // Marks the whole frame with a colour no item uses, so any redraw shows up as a pixel that lost
  // the mark.
  frame.Fill(nullptr, 0xFF123456u);
  select.UpdateHover(frame, back);
  EXPECT_EQ(GetSystemParameter().frameChanged, 0);
  EXPECT_EQ(FramePixel(400, 300), 0xFF123456u);

  // Leaving item 1: it is restored from the back surface and drawn again in its normal colour;
  // item 0 stays hovered and is not drawn.
  MoveCursor(400, 280);
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.GetHovered(), 0);
  EXPECT_EQ(select.Items()[1].CurrentColour(), 0xFFFFFFu);
  EXPECT_EQ(FramePixel(400, 325), kNewFrame);
  // Row 275 belongs to item 0 alone, since item 1 starts at 290, so the mark there proves that
  // item 0 was not drawn again.
  EXPECT_EQ(FramePixel(400, 275), 0xFF123456u);
  EXPECT_EQ(FramePixel(400, 265), 0xFF123456u) << "outside both items";

  MoveCursor(10, 10);
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.GetHovered(), -1);
}

TEST_F(ChoiceWindowTest, DecideHandsTheHoveredChoiceToTheScriptAndMarksItTaken) {
  LoadChoices(3);
  ASSERT_TRUE(select.Open());
  // Decide acts on the item found by the last UpdateHover. With none, it returns false and leaves
  // the script's options in place, so the player can still choose.
  EXPECT_FALSE(select.Decide()) << "nothing under the cursor";
  EXPECT_EQ(Script().GetOptionCount(), 3);

  MoveCursor(400, 285);  // item 1
  select.UpdateHover(frame, back);
  // A decision closes the window and uses up the script's options together: no items, no hovered
  // index and an option count of 0.
  ASSERT_TRUE(select.Decide());
  EXPECT_TRUE(select.Items().empty());
  EXPECT_EQ(select.GetHovered(), -1);
  EXPECT_EQ(Script().GetOptionCount(), 0);

  // The script went on at "after", which registers the same choices: choice 1 was taken.
  ASSERT_EQ(Fetch(), ScriptOpcode::Select);
  ASSERT_TRUE(select.Open());
  ASSERT_EQ(select.Items().size(), 3u);
  const UItem& taken = select.Items()[1];
  EXPECT_TRUE(taken.IsAlreadyTaken());
  EXPECT_FALSE(select.Items()[0].IsAlreadyTaken());
  // A taken choice differs in two ways: its text has the already colour, and its picture comes
  // from frame 1 of the strip.
  EXPECT_EQ(taken.CurrentColour(), 0x808080u);
  select.Draw(frame);
  EXPECT_EQ(FramePixel(251, 281), kTakenFrame);
  EXPECT_EQ(FramePixel(251, 231), kNewFrame);

  // The cursor has not moved since the decision, but the reopened window starts with nothing
  // hovered, so this counts as a change. The select colour takes precedence over the already
  // colour, and on leaving the item returns to the already colour, not to the default one.
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.Items()[1].CurrentColour(), 0x0000FFu);
  EXPECT_EQ(FramePixel(251, 281), kTakenFrame) << "redrawn in its own frame";
  MoveCursor(10, 10);
  select.UpdateHover(frame, back);
  EXPECT_EQ(select.Items()[1].CurrentColour(), 0x808080u);
}

TEST_F(ChoiceWindowTest, PointToItemWrapsAroundTheItems) {
  int32_t x = 0, y = 0;
  // Before Open there are no items to wrap around, so even index 0 is refused.
  EXPECT_FALSE(select.PointToItem(0, x, y));
  LoadChoices(3);
  ASSERT_TRUE(select.Open());
  // The point is the item's centre: 250 + 150 = 400 across and 230 + 20 = 250 down for item 0.
  // Index -1 leads to the last item and 3 back to the first, so arrow keys can step past either
  // end.
  struct Case {
    int index, x, y;
  } cases[] = {{-1, 400, 350}, {0, 400, 250}, {1, 400, 300}, {2, 400, 350}, {3, 400, 250}};
  for (const Case& c : cases) {
    ASSERT_TRUE(select.PointToItem(c.index, x, y));
    EXPECT_EQ(x, c.x) << c.index;
    EXPECT_EQ(y, c.y) << c.index;
  }
}

}  // namespace

// The sample game's choice window opens on its section and pictures.
TEST(SampleGameChoiceWindow, OpensCentredAboveTheMessageWindow) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddChoiceWindow(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  GetConfiguration().SetMergeFlag(0);
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  ResetResourceManagerForTesting();
  CMainWindow& mw = GetMainWindow();
  const int savedWidth = mw.gameWidth;
  // Only the width is needed: the items are centred across by it, (800 - 400) / 2 = 200, while
  // their height on the screen comes from the datum line.
  mw.gameWidth = 800;
  ScriptBuilder b;
  b.Label(u"boot");
  b.OptionJump(0, u"boot", u"右の道へ", 1);
  b.OptionJump(1, u"boot", u"左の道へ", 2);
  b.Select(0);
  b.Write("gvxx.dat");
  CScript& script = GetSystemParameter().script;
  script.Unload();
  ASSERT_TRUE(script.Init());
  const uint8_t* operands = nullptr;
  ASSERT_EQ(script.Fetch(&operands), ScriptOpcode::Select);
  USelect select;
  ASSERT_TRUE(select.Open());
  ASSERT_EQ(select.Items().size(), 2u);
  // 400 x 40 items 12 apart around y 240.
  EXPECT_EQ(select.Items()[0].X(), 200);
  // Two items and one gap take 40 + 12 + 40 = 92 rows, so the first starts at 240 - 46 = 194 and
  // the second 52 lower.
  EXPECT_EQ(select.Items()[0].Y(), 194);
  EXPECT_EQ(select.Items()[1].Y(), 246);
  // There is no fixture behind this test, so it puts the shared width, script, resources and
  // configuration back itself.
  mw.gameWidth = savedWidth;
  script.Unload();
  ResetResourceManagerForTesting();
  GetConfiguration().Clear();
}
