// The card choice on small fixtures: the cards offered by register 2's mask and their rows, the
// values read from the layout, the intro, the lit card and the click that chooses it, the move,
// "ok" and "cancel", the pictures without a hit frame, and what a restore of the work area
// leaves of the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/dib.h"
#include "modes/target.h"
#include "platform/clock/manual/manual_clock.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/graphics_fixtures.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

using testing_support::At;

namespace {

constexpr int kW = 160, kH = 120;
constexpr int kCardW = 20, kCardH = 10;
constexpr uint32_t kBack = 0xFF101010, kFrameMark = 0xFF777777;
constexpr uint32_t kNormal = 0xFF0000A0, kLit = 0xFF00A000, kOk = 0xFFA00000, kOkLit = 0xFFF00000;

class TargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlayFlags();
    GetConfiguration().Clear();
    GetSystemParameter().frameChanged = 0;
    saved = {GetSystemParameter().mouseX, GetSystemParameter().mouseY};
    Cursor(-1, -1);
    UseScript(true);
    // A card: 20 x 10 in frames 0 (normal) and 1 (lit); its hit frame leaves the right five
    // columns out.
    Strip("t_card", kCardW, kCardH, {kNormal, kLit}, 15);
    Strip("t_ok", 10, 10, {kOk, kOkLit}, 10);
    Layout();
    frame.Create(kW, kH, kFrameMark);
    back.Create(kW, kH, kBack);
  }
  void TearDown() override {
    GetConfiguration().Clear();
    GetSystemParameter().script.Unload();
    ResetResourceManagerForTesting();
    GetSystemParameter().mouseX = saved.first;
    GetSystemParameter().mouseY = saved.second;
    GetSystemParameter().frameChanged = 0;
    ResetPlayFlags();
  }

  // Six cards, "ok" and "cancel" below the work area (20, 20)-(140, 100), three cards a row.
  void Layout() {
    section = GetConfiguration().GetOrCreateSection(u"target select");
    // The last one has no value.
    const char16_t* values[] = {u"t_card, 10", u"t_card, 0x20", u"t_card, 010", u"t_card 4", u"t_card,\t5", u"t_card"};
    for (int n = 0; n < 6; ++n) section->Set(Key(n), values[n]);
    section->Set(u"target7", u"t_card, 70");  // past the first missing number: no card
    section->Set(u"ok", u"t_ok, 3, 100, 100");
    section->Set(u"cancel", u"t_ok, 3, 120, 100");
    section->Set(u"work area", u"20, 20, 140, 100");
    section->Set(u"card size", u"20, 10");
    section->Set(u"max", u"3");
    section->Set(u"selected card pos", u"10, 100");
  }
  static std::u16string Key(int n) {
    const std::string k = "target" + std::to_string(n);
    return std::u16string(k.begin(), k.end());
  }
  void UseScript(bool withRegister) {
    testing_support::ScriptBuilder b;
    const int card = b.AddLocal(u"#card");
    if (withRegister) b.AddRegister(2, 0x103, card);
    b.Label(u"boot");
    b.Command(42);
    script = b.Build();
    CScript& s = GetSystemParameter().script;
    s.Unload();
    ASSERT_TRUE(s.InitFromImage(script.data(), script.size()));
  }
  // A w x h strip of three frames: the two colours, then the hit frame, opaque in its first
  // `hitColumns` columns.
  void Strip(const std::string& name, int w, int h, const std::vector<uint32_t>& colours, int hitColumns) {
    std::vector<uint32_t> px;
    for (int y = 3 * h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        const uint32_t hit = x < hitColumns ? 0xFFFFFFFFu : 0u;
        px.push_back(y / h < 2 ? colours[static_cast<std::size_t>(y / h)] : hit);
      }
    dir.WriteFile("graphics/system/" + name + ".bmp", testing_support::MakeBmp32(w, 3 * h, px));
    ResetResourceManagerForTesting();
  }
  static int32_t& Register2() { return *GetSystemParameter().script.ReferVariable(u"#card"); }
  static void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  void Frame(uint32_t ms) {
    clock.clock.Advance(ms);
    view.Update(frame, back);
  }
  // Cards 0 and 2 at (60, 55) and (80, 55), in the choice phase.
  void ToChoice() {
    Register2() = 5;
    ASSERT_TRUE(view.Open());
    Frame(0);
    Frame(UTarget::kPhaseMs);
    Frame(0);
    ASSERT_EQ(view.GetPhase(), UTarget::kChoose);
  }

  testing_support::TempDir dir;
  platform::ScopedManualClock clock{50000};
  std::vector<uint8_t> script;
  ConfigSection* section = nullptr;
  UDIB frame, back;
  UTarget view;
  std::pair<int, int> saved;
};

TEST_F(TargetTest, TheMaskOffersItsCardsInRowsCentredInTheWorkArea) {
  struct Case {
    int32_t mask;
    const char16_t* max;
    std::vector<std::pair<int, int>> places;  // in card order
  };
  const Case cases[] = {
      {5, u"3", {{60, 55}, {80, 55}}},
      // Three rows of 2, 2 and 1, each centred by itself, the first one card above the centre.
      {0x1F, u"2", {{60, 50}, {80, 50}, {60, 60}, {80, 60}, {70, 70}}},
      // No limit: one row, with no division by a row length of 0.
      {7, u"0", {{50, 55}, {70, 55}, {90, 55}}},
      {7, u"-1", {{50, 55}, {70, 55}, {90, 55}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    section->Set(u"max", c.max);
    UTarget fresh;
    Register2() = c.mask;
    ASSERT_TRUE(fresh.Open());
    std::vector<std::pair<int, int>> places;
    for (std::size_t n : fresh.Offered()) {
      const UDIB& image = fresh.Cards()[n].Image();
      places.push_back({image.offsetX, image.offsetY});
    }
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(fresh.GetPhase(), UTarget::kIntro);
    EXPECT_FALSE(fresh.HasEntered());
  }
}

TEST_F(TargetTest, CardsTakeTheirValuesInAnyBaseUpToTheFirstMissingNumberAndZeroWithoutOne) {
  Register2() = 1;
  ASSERT_TRUE(view.Open());
  ASSERT_EQ(view.Cards().size(), 6u);
  std::vector<int32_t> values;
  for (const UCard& card : view.Cards()) values.push_back(card.GetValue());
  EXPECT_EQ(values, (std::vector<int32_t>{10, 0x20, 8, 4, 5, 0}));
  EXPECT_EQ(view.Cards()[5].Image().Width(), kCardW);  // a card all the same
  EXPECT_EQ(view.Cards()[0].Image().frameCount, 3u);
  EXPECT_EQ(view.Cards()[0].Image().cellHeight, kCardH);
}

TEST_F(TargetTest, OpenRefusesWhatOffersNoCard) {
  struct Case {
    const char* what;
    bool section, reg;
    int32_t mask;
  };
  const Case cases[] = {
      {"no section", false, true, 1},
      {"no register 2", true, false, 1},
      {"an empty mask", true, true, 0},
      {"only bits past the cards", true, true, 0xC0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseScript(c.reg);
    GetConfiguration().Clear();
    if (c.section) Layout();
    if (c.reg) Register2() = c.mask;
    UTarget fresh;
    EXPECT_FALSE(fresh.Open());
    EXPECT_TRUE(fresh.Offered().empty());
  }
  // A bit past the cards is left out of an offer that has others.
  UseScript(true);
  GetConfiguration().Clear();
  section = GetConfiguration().GetOrCreateSection(u"target select");
  section->Set(u"target0", u"t_card, 1");
  Register2() = 0x21;
  ASSERT_TRUE(view.Open());
  EXPECT_EQ(view.Offered(), (std::vector<std::size_t>{0}));
}

TEST_F(TargetTest, TheIntroSlidesTheCardsInAndAClickSkipsItOnlyOnceItWasDrawn) {
  Register2() = 5;
  ASSERT_TRUE(view.Open());
  view.Draw(frame);
  EXPECT_EQ(At(frame, 65, 58), kFrameMark);  // nothing before the first update
  EXPECT_FALSE(view.Decide());
  EXPECT_EQ(view.GetPhase(), UTarget::kIntro);

  Frame(150);
  EXPECT_TRUE(view.HasEntered());
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  // Three quarters in: 50 pixels right of their places, at trunc(0.75 x 255).
  EXPECT_EQ(view.Cards()[0].Image().opacity, 191);
  EXPECT_NE(At(frame, 115, 58), kBack);  // card 0 from x = 110
  EXPECT_NE(At(frame, 145, 58), kFrameMark);  // card 2 reaches past the work area
  EXPECT_EQ(At(frame, 65, 58), kBack);   // its place is still the scene
  EXPECT_EQ(At(frame, 5, 5), kFrameMark);  // outside the work area: untouched

  EXPECT_FALSE(view.Decide());
  EXPECT_EQ(view.GetPhase(), UTarget::kChoose);
  Frame(0);
  EXPECT_EQ(At(frame, 65, 58), kNormal);
  EXPECT_EQ(At(frame, 85, 58), kNormal);
  EXPECT_EQ(view.Cards()[0].Image().opacity, 255);
  // The slide left no trail past the work area, and nothing else there was touched.
  EXPECT_EQ(At(frame, 145, 58), kBack);
  EXPECT_EQ(At(frame, 145, 70), kFrameMark);
}

TEST_F(TargetTest, TheCardUnderTheCursorLightsAndTheLastOfOverlappingCardsIsChosen) {
  ToChoice();
  EXPECT_FALSE(view.Decide());  // nothing under the cursor
  EXPECT_EQ(view.GetPhase(), UTarget::kChoose);

  Cursor(76, 58);  // card 0's right columns are outside its hit shape
  Frame(0);
  EXPECT_EQ(view.Selected(), -1);
  Cursor(65, 58);
  GetSystemParameter().frameChanged = 0;
  Frame(0);
  EXPECT_EQ(view.Selected(), 0);
  EXPECT_EQ(At(frame, 65, 58), kLit);
  EXPECT_EQ(At(frame, 85, 58), kNormal);
  EXPECT_EQ(GetSystemParameter().frameChanged, 1);
  Cursor(85, 58);
  Frame(0);
  EXPECT_EQ(view.Selected(), 2);
  EXPECT_EQ(At(frame, 65, 58), kNormal);
  EXPECT_EQ(At(frame, 85, 58), kLit);

}

TEST_F(TargetTest, OfOverlappingCardsUnderTheCursorTheLastIsChosen) {
  // Cards 20 wide, 10 apart: card 0 at x = 70 (hit to 84), card 2 at 80.
  section->Set(u"card size", u"10, 10");
  ToChoice();
  Cursor(82, 58);
  Frame(0);
  EXPECT_EQ(view.Selected(), 2);
  Cursor(75, 58);
  Frame(0);
  EXPECT_EQ(view.Selected(), 0);
}

TEST_F(TargetTest, AChosenCardMovesToItsPlaceAndOkHandsItsValueBack) {
  ToChoice();
  Cursor(85, 58);
  Frame(0);
  EXPECT_FALSE(view.Decide());
  EXPECT_EQ(view.GetPhase(), UTarget::kMove);
  EXPECT_EQ(view.MoveX(), 10 - 80);
  EXPECT_EQ(view.MoveY(), 100 - 55);

  Frame(100);
  // Half way: the chosen card at (80 - 35, 55 + 22), the other 100 pixels left, fading.
  EXPECT_EQ(At(frame, 46, 78), kLit);
  EXPECT_EQ(view.Cards()[0].Image().opacity, 127);
  EXPECT_EQ(view.Cards()[2].Image().opacity, 255);
  EXPECT_EQ(At(frame, 85, 58), kBack);
  // Both old places are the scene again.
  EXPECT_EQ(At(frame, 65, 58), kBack);

  EXPECT_FALSE(view.Decide());  // a click skips the move
  EXPECT_EQ(view.GetPhase(), UTarget::kConfirm);
  Frame(0);
  EXPECT_EQ(At(frame, 12, 103), kLit);
  EXPECT_EQ(At(frame, 46, 78), kBack);  // the trail of the move is gone
  EXPECT_EQ(At(frame, 105, 105), kOk);
  EXPECT_EQ(At(frame, 125, 105), kOk);
  EXPECT_FALSE(view.Decide());  // neither "ok" nor "cancel" under the cursor

  Cursor(105, 105);
  Frame(0);
  EXPECT_EQ(At(frame, 105, 105), kOkLit);
  EXPECT_EQ(view.OkImage().frame, 1u);
  EXPECT_TRUE(view.Decide());
  EXPECT_EQ(Register2(), 8);  // card 2's value, not the mask
  EXPECT_TRUE(view.Offered().empty());
  EXPECT_EQ(view.GetPhase(), UTarget::kIntro);
}

TEST_F(TargetTest, CancelBringsTheSameCardsInAgain) {
  ToChoice();
  Cursor(65, 58);
  Frame(0);
  view.Decide();
  Frame(UTarget::kPhaseMs);
  Frame(0);
  ASSERT_EQ(view.GetPhase(), UTarget::kConfirm);
  Cursor(125, 105);
  Frame(0);
  EXPECT_EQ(view.CancelImage().frame, 1u);
  EXPECT_FALSE(view.Decide());
  EXPECT_EQ(view.GetPhase(), UTarget::kIntro);
  EXPECT_EQ(view.Selected(), -1);
  EXPECT_EQ(view.Offered(), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(Register2(), 5);

  Frame(50);
  // "ok", "cancel" and the chosen card's new place are the scene again.
  EXPECT_EQ(At(frame, 105, 105), kBack);
  EXPECT_EQ(At(frame, 12, 103), kBack);
  EXPECT_FALSE(view.Cards()[0].IsHovered());
  Cursor(65, 58);
  Frame(UTarget::kPhaseMs);
  Frame(0);
  EXPECT_EQ(view.GetPhase(), UTarget::kChoose);
  EXPECT_EQ(At(frame, 65, 58), kLit);  // still under the cursor
}

TEST_F(TargetTest, OkAndCancelWithoutAHitFrameNeverLight) {
  section->Set(u"ok", u"t_ok, 2, 100, 100");
  section->Set(u"cancel", u"t_ok, 1, 120, 100");
  ToChoice();
  Cursor(65, 58);
  Frame(0);
  view.Decide();
  Frame(0);
  view.Decide();
  Frame(0);
  ASSERT_EQ(view.GetPhase(), UTarget::kConfirm);
  for (int x : {105, 125}) {
    Cursor(x, 105);
    Frame(0);
    EXPECT_FALSE(view.Decide());
    EXPECT_EQ(view.GetPhase(), UTarget::kConfirm);
  }
  EXPECT_EQ(view.OkImage().frame, 0u);
  EXPECT_EQ(Register2(), 5);
}

TEST_F(TargetTest, ARestoreKeepsTheFrameOutsideTheWorkAreaAndDrawWaitsForShownWindows) {
  // The area's right and bottom edges are 140 and 100: a button beyond them stays in the frame.
  ToChoice();
  for (int x : {141, 155})
    for (int y : {20, 101, 115}) EXPECT_EQ(At(frame, x, y), kFrameMark) << x << "," << y;
  EXPECT_EQ(At(frame, 139, 99), kBack);
  EXPECT_EQ(At(frame, 20, 20), kBack);
  EXPECT_EQ(At(frame, 19, 20), kFrameMark);

  UDIB other;
  other.Create(kW, kH, kFrameMark);
  GetPlayFlags().current |= kPlayWindowsHidden;
  view.Draw(other);
  EXPECT_EQ(At(other, 65, 58), kFrameMark);
  GetPlayFlags().current &= ~kPlayWindowsHidden;
  view.Draw(other);
  EXPECT_EQ(At(other, 65, 58), kNormal);
}

}  // namespace
