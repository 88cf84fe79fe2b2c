// The card choice on the engine core: the "target" sub-command opens it over the scene with its
// auto save, auto stops while it is shown, the cards come in on the presented frames, a right
// click hides them and a click shows them again, the player's clicks choose a card and confirm
// it, its value reaches register 2 and the script goes on; a slot saved while it was shown
// opens it again when it is loaded.
#include <string>

#include "core/engine_keys.h"
#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr uint32_t kCard = 0xFF2040C0, kCardLit = 0xFF40C0F0, kOk = 0xFFC04020, kOkLit = 0xFFF0A040;

class CoreTargetTest : public CoreTest {
 protected:
  // Cards 0 (value 11) and 1 (value 22), 100 x 150, at (300, 175) and (400, 175); "ok" at
  // (500, 500) and "cancel" at (600, 500), 40 x 40; the chosen card moves to (50, 420).
  void Start() {
    WriteConfig(
        "[target select]\r\ntarget0=tg_card, 11\r\ntarget1=tg_card, 22\r\nok=tg_ok, 3, 500, 500\r\n"
        "cancel=tg_ok, 3, 600, 500\r\nwork area=100, 100, 700, 400\r\ncard size=100, 150\r\nmax=4\r\n"
        "selected card pos=50, 420\r\n");
    dir.WriteFile("graphics/system/tg_card.bmp", StripBmp32(100, 150, {kCard, kCardLit, 0xFFFFFFFF}));
    dir.WriteFile("graphics/system/tg_ok.bmp", StripBmp32(40, 40, {kOk, kOkLit, 0xFFFFFFFF}));
    ResetResourceManagerForTesting();
    testing_support::ScriptBuilder b;
    const int card = b.AddLocal(u"#card");
    const int after = b.AddLocal(u"#after");
    b.AddRegister(2, 0x103, card);
    b.Label(u"boot");
    b.Move(1, testing_support::LocalVar(card), testing_support::MoveImm(3));
    b.Command(55, {b.String(u"target")});
    b.Move(1, testing_support::LocalVar(after), testing_support::MoveImm(1));
    b.Label(u"loop");
    b.Command(42);
    b.ToOffset(4, u"loop");
    b.Write();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    window.active = true;
  }
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  static int Mode() { return GetSystemParameter().coreMode; }
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.clock.Advance(20);
      core->Update();
    }
  }
  void Press(int key) {
    core->PushButton(key);
    Frames(1);
  }
  void Cursor(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
  }
  // The last presented frame shows the colour there, give or take what a blend at full opacity
  // may lose.
  bool Shows(int x, int y, uint32_t colour) const {
    const uint32_t shown = headless.display.frames.back().At(x, y);
    for (int c = 0; c < 24; c += 8) {
      const int a = static_cast<int>((shown >> c) & 0xFF), b = static_cast<int>((colour >> c) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  }
  const UTarget& View() { return core->GetTargetView(); }
  // Past the intro, a click on card n (0 or 1) and past its move: "ok" and "cancel" are shown.
  void Choose(int n) {
    Frames(12);
    ASSERT_EQ(View().GetPhase(), UTarget::kChoose);
    Cursor(350 + 100 * n, 250);
    Frames(1);
    Press(kKeyConfirm);
    ASSERT_EQ(View().GetPhase(), UTarget::kMove);
    Frames(12);
    ASSERT_EQ(View().GetPhase(), UTarget::kConfirm);
  }
};

TEST_F(CoreTargetTest, TheSubCommandOpensTheCardsAndOkHandsTheChosenValueToTheScript) {
  Start();
  GetPlayFlags().current |= kPlayAuto;
  Frames(1);
  ASSERT_EQ(Mode(), kModeTarget);
  EXPECT_TRUE(dir.Exists("save/no000"));
  EXPECT_EQ(GetPlayFlags().current & kPlayAuto, 0u);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_EQ(View().Offered(), (std::vector<std::size_t>{0, 1}));

  Frames(12);
  EXPECT_TRUE(Shows(350, 250, kCard));
  EXPECT_TRUE(Shows(450, 250, kCard));
  // The right button hides the cards with the windows; a click only shows them again.
  Cursor(450, 250);
  Press(kKeyCancel);
  EXPECT_FALSE(Shows(450, 250, kCard));
  Press(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeTarget);
  EXPECT_EQ(View().GetPhase(), UTarget::kChoose);
  Frames(1);
  EXPECT_TRUE(Shows(450, 250, kCardLit));
  EXPECT_TRUE(Shows(350, 250, kCard));

  Press(kKeyConfirm);
  EXPECT_EQ(View().GetPhase(), UTarget::kMove);
  Press(kKeyConfirm);  // skips the move
  Frames(1);
  EXPECT_EQ(View().GetPhase(), UTarget::kConfirm);
  EXPECT_TRUE(Shows(100, 500, kCardLit));  // at the chosen card's place
  EXPECT_FALSE(Shows(450, 250, kCardLit));
  EXPECT_TRUE(Shows(520, 520, kOk));
  Cursor(520, 520);
  Frames(1);
  EXPECT_TRUE(Shows(520, 520, kOkLit));
  core->PushButton(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#card"), 22);
  EXPECT_NE(GetPlayFlags().current & kPlayAuto, 0u);
  EXPECT_EQ(Var(u"#after"), 0);
  Frames(1);
  EXPECT_EQ(Var(u"#after"), 1);
}

TEST_F(CoreTargetTest, CancelOffersTheSameCardsAgain) {
  Start();
  Frames(1);
  Choose(0);
  Cursor(620, 520);
  Frames(1);
  Press(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeTarget);
  EXPECT_EQ(View().GetPhase(), UTarget::kIntro);
  Choose(1);
  Cursor(520, 520);
  Frames(1);
  Press(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#card"), 22);
}

TEST_F(CoreTargetTest, ASlotSavedWhileTheCardsWereShownOpensThemAgainAndTheScriptGoesOn) {
  Start();
  Frames(1);
  ASSERT_EQ(Mode(), kModeTarget);
  Choose(1);
  Cursor(520, 520);
  Frames(1);
  Press(kKeyConfirm);
  ASSERT_EQ(Mode(), kModeScript);
  Frames(1);
  ASSERT_EQ(Var(u"#after"), 1);

  // The auto save was made as the cards opened, register 2 still holding the mask.
  ASSERT_TRUE(core->LoadSlot(CGVXXCoreBasic::kAutoSaveSlot));
  EXPECT_EQ(Mode(), kModeTarget);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_EQ(Var(u"#card"), 3);
  EXPECT_EQ(Var(u"#after"), 0);
  EXPECT_EQ(View().Offered(), (std::vector<std::size_t>{0, 1}));
  Choose(0);
  EXPECT_TRUE(Shows(100, 500, kCardLit));
  Cursor(520, 520);
  Frames(1);
  Press(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Var(u"#card"), 11);
  Frames(1);
  EXPECT_EQ(Var(u"#after"), 1);
}

}  // namespace
