// The custom map on the engine core: the "custom map" sub-command opens it over the script's
// button layers with its auto save, the hovered button lights in the frame and writes its value,
// the confirm key decides it and the script follows its branch; the play-state word is kept
// across it unless "no store flag" is set, "no auto save" leaves out its auto save; and a slot
// saved on it opens it again when loaded, so that the script goes on after its decision.
#include <filesystem>
#include <string>

#include "core/engine_keys.h"
#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "support/bmp_builder.h"

namespace {

constexpr uint32_t kNormal = 0xFF204080, kLit = 0xFF60C0F0, kBackground = 0xFF101010;
constexpr int kButtonW = 100, kButtonH = 40;
// Button "a" (value 1) at (100, 100), button "b" (value 2) at (300, 100).
constexpr int kAX = 100, kBX = 300, kButtonY = 100;

class CoreCustomMapTest : public CoreTest {
 protected:
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
  }
  // A script that shows the two buttons, opens the custom map and then sets #went to 2 after
  // button "b", to 1 after any other, and loops.
  void Start(const std::string& layout = "result=#place\r\n") {
    WriteConfig("[custom map phase]\r\n" + layout +
                "[button object]\r\ncm_a=2\r\ncm_a value=1\r\ncm_b=2\r\ncm_b value=2\r\n");
    dir.WriteFile("graphics/cm_bg.bmp", testing_support::MakeBmp32(800, 600, kBackground));
    for (const char* name : {"cm_a", "cm_b"}) {
      // Frame 0 (top) normal, frame 1 lit; rows bottom first.
      std::vector<uint32_t> strip(kButtonW * kButtonH, kLit);
      strip.resize(2 * kButtonW * kButtonH, kNormal);
      dir.WriteFile(std::string("graphics/") + name + ".bmp", testing_support::MakeBmp32(kButtonW, 2 * kButtonH, strip));
      dir.WriteFile(std::string("graphics/") + name + "_hit.bmp",
                    testing_support::MakeBmp8(kButtonW, kButtonH, std::vector<uint8_t>(kButtonW * kButtonH, 1), {0, 0xFFFFFF}));
    }
    ResetResourceManagerForTesting();
    testing_support::ScriptBuilder b;
    const int place = b.AddLocal(u"#place");
    const int went = b.AddLocal(u"#went");
    b.Label(u"boot");
    b.Command(30, {b.String(u"cm_bg"), 1});
    b.Command(31, {b.String(u"cm_a"), 160, kAX, kButtonY});
    b.Command(31, {b.String(u"cm_b"), 160, kBX, kButtonY});
    b.Command(39, {0, 0});
    b.Command(55, {b.String(u"custom map")});
    b.TwoOperand(17, 0, testing_support::LocalVar(place), testing_support::Imm(2));
    b.ToOffset(5, u"b");
    b.Move(1, testing_support::LocalVar(went), testing_support::MoveImm(1));
    b.ToOffset(4, u"idle");
    b.Place(u"b");
    b.Move(1, testing_support::LocalVar(went), testing_support::MoveImm(2));
    b.Place(u"idle");
    b.Command(42);
    b.ToOffset(4, u"idle");
    b.Write();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    window.active = true;
  }
  static int Mode() { return GetSystemParameter().coreMode; }
  static int32_t& Var(const char16_t* name) { return *GetSystemParameter().script.ReferVariable(name); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.clock.Advance(20);
      core->Update();
    }
  }
  // Runs the script up to the custom map.
  void ToTheMap() {
    for (int i = 0; i < 20 && Mode() != kModeCustomMap; ++i) Frames(1);
    ASSERT_EQ(Mode(), kModeCustomMap);
  }
  // The cursor onto a point, and frames enough for the button to find it and show it.
  void Hover(int x, int y) {
    GetSystemParameter().mouseX = x;
    GetSystemParameter().mouseY = y;
    Frames(3);
  }
  // The last frame presented shows the colour at (x, y), within the step an opaque blend loses.
  bool Shows(int x, int y, uint32_t colour) const {
    const auto* f = headless.display.Presented(headless.display.presentCount - 1);
    if (!f) return false;
    const uint32_t p = f->At(x, y);
    for (int shift = 0; shift < 24; shift += 8) {
      const int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
      if (a < b - 2 || a > b + 2) return false;
    }
    return true;
  }
};

TEST_F(CoreCustomMapTest, TheHoveredButtonLightsSetsTheVariableAndTheConfirmFollowsItsBranch) {
  Start();
  ToTheMap();
  EXPECT_TRUE(dir.Exists("save/no000")) << "the auto save";
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());

  Hover(kBX + 10, kButtonY + 10);
  EXPECT_EQ(Var(u"#place"), 2);
  EXPECT_TRUE(Shows(kBX + 50, kButtonY + 20, kLit));
  EXPECT_TRUE(Shows(kAX + 50, kButtonY + 20, kNormal));

  // Beside the buttons a confirm does nothing; the variable keeps the last button's value.
  Hover(600, 400);
  EXPECT_TRUE(Shows(kBX + 50, kButtonY + 20, kNormal));
  core->PushButton(kKeyConfirm);
  Frames(1);
  EXPECT_EQ(Mode(), kModeCustomMap);
  EXPECT_EQ(Var(u"#place"), 2);

  // With the windows hidden a confirm only shows them again.
  Hover(kAX + 10, kButtonY + 10);
  EXPECT_EQ(Var(u"#place"), 1);
  core->HideWindows();
  EXPECT_TRUE(core->StepCustomMap());
  EXPECT_EQ(Mode(), kModeCustomMap);
  EXPECT_FALSE(GetPlayFlags().current & kPlayWindowsHidden);

  Hover(kBX + 10, kButtonY + 10);
  core->PushButton(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(GetSystemParameter().mouseX, -1) << "the next hover is found afresh";
  Frames(3);
  EXPECT_EQ(Var(u"#went"), 2);
  EXPECT_EQ(Var(u"#place"), 2);
}

TEST_F(CoreCustomMapTest, AutoStopsDuringTheMapAndComesBackUnlessTheFlagsAreKeptAndTheAutoSaveCanBeLeftOut) {
  struct Case {
    const char* layout;
    uint32_t during, after;
    bool autoSaved;
  } cases[] = {
      {"result=#place\r\n", 0, kPlayAuto, true},
      {"result=#place\r\nno store flag=1\r\n", kPlayAuto, kPlayAuto, true},
      {"result=#place\r\nno auto save=1\r\n", 0, kPlayAuto, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Start(c.layout);
    GetPlayFlags().current |= kPlayAuto;
    ToTheMap();
    EXPECT_EQ(GetPlayFlags().current & kPlayAuto, c.during);
    EXPECT_EQ(dir.Exists("save/no000"), c.autoSaved);
    Hover(kAX + 10, kButtonY + 10);
    ASSERT_TRUE(core->StepCustomMap());
    EXPECT_EQ(Mode(), kModeScript);
    EXPECT_EQ(GetPlayFlags().current & kPlayAuto, c.after);
    core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    window.Close();
    ResetPlayFlags();
    std::filesystem::remove(dir.Path() + "/save/no000");
  }
}

TEST_F(CoreCustomMapTest, ASlotSavedOnTheCustomMapOpensItAgainAndTheScriptGoesOnAfterTheDecision) {
  Start();
  ToTheMap();
  Hover(kAX + 10, kButtonY + 10);
  ASSERT_TRUE(core->StepCustomMap());
  Frames(3);
  ASSERT_EQ(Var(u"#went"), 1);

  ASSERT_TRUE(core->LoadSlot(0));
  EXPECT_EQ(Mode(), kModeCustomMap);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_EQ(Var(u"#went"), 0) << "the script state of the save";
  Hover(kBX + 10, kButtonY + 10);
  EXPECT_TRUE(Shows(kBX + 50, kButtonY + 20, kLit));
  core->PushButton(kKeyConfirm);
  EXPECT_EQ(Mode(), kModeScript);
  Frames(3);
  EXPECT_EQ(Var(u"#went"), 2);
}

}  // namespace
