// The sample game's command scene played by the engine core on the headless display, frame by
// frame on the manual clock: the layers after each command and the frames it presents; and the
// script's quit question answered on the engine's own message box.
#include <string>
#include <vector>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "scene/dib_node.h"
#include "tools/samplegame/sample_game.h"

namespace {

class CoreCommandSceneTest : public CoreTest {
 protected:
  void TearDown() override {
    GetMainWindow().active = 0;
    CoreTest::TearDown();
  }
  void StartSampleGame() {
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddStartupAndSettings(game));
    ASSERT_TRUE(AddGraphicsArchives(game));
    ASSERT_TRUE(AddStory(game));
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(AddWindows(game));
    GetConfiguration().Clear();
    ASSERT_TRUE(GetConfiguration().LoadFromBytes(game.config.Bytes()));
    ResetResourceManagerForTesting();
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    ASSERT_EQ(GetSystemParameter().script.LabelJump(u"commands"), 0);
  }

  // "name:type:state" of every layer in drawing order, joined by blanks.
  std::string Layers() const {
    std::string out;
    CGVXXObjectManagerBasic& m = core->GetLayerManager();
    for (int32_t i = 0; i < m.CountLayers(); ++i) {
      const UDIBNode* n = m.GetNode(i);
      std::string name;
      for (char16_t c : n->name) name += static_cast<char>(c);
      out += (out.empty() ? "" : " ") + name + ":" + std::to_string(n->type) + ":" + std::to_string(n->state);
    }
    return out;
  }

  // Runs frames 20 ms apart until the program counter reaches `offset` or `limit` frames pass.
  int RunUntil(int32_t offset, int limit) {
    int frames = 0;
    while (GetSystemParameter().script.GetProgramCounter() != offset && frames < limit) {
      core->Update();
      clock.clock.Advance(20);
      ++frames;
    }
    return frames;
  }

  int32_t Label(const char16_t* name) const {
    CScript& s = GetSystemParameter().script;
    return s.GetLabelOffset(s.FindLabel(name));
  }

  static uint32_t Pixel(const platform::HeadlessDisplay::Frame& f, int x, int y) { return f.At(x, y); }
};

TEST_F(CoreCommandSceneTest, PlaysEveryCommandToTheTitle) {
  StartSampleGame();
  CScript& script = GetSystemParameter().script;
  const int32_t title = Label(u"title");

  // The first three commands, one per frame: the background, the event picture, the small one.
  for (int i = 0; i < 3; ++i) core->Update();
  EXPECT_EQ(Layers(), "bg_room:1:0 ev_meeting:2:0 bg01:2:0");
  EXPECT_TRUE(core->IsSceneUnpresented());
  core->Update();  // swap 1 and 2
  EXPECT_EQ(Layers(), "bg_room:1:0 bg01:2:0 ev_meeting:2:0");
  core->Update();  // layer 1 gets the street
  EXPECT_EQ(Layers(), "bg_room:1:0 bg_street:2:0 ev_meeting:2:0");
  core->Update();  // layer 2 hidden
  EXPECT_EQ(Layers(), "bg_room:1:0 bg_street:2:0 ev_meeting:2:-1");
  core->Update();  // and shown
  EXPECT_EQ(Layers(), "bg_room:1:0 bg_street:2:0 ev_meeting:2:0");
  for (int i = 0; i < 3; ++i) core->Update();  // frame, action, grayscale filter
  EXPECT_EQ(Layers().substr(Layers().rfind(':') - 4), ":225:0");
  core->Update();  // CG seen
  core->Update();  // message window shown
  EXPECT_TRUE(core->GetWindowManager().Find(kWindowMessage)->IsVisible());
  EXPECT_TRUE(core->IsSceneUnpresented());

  // The cross-fade, stepped on the following frames until its 500 ms are over (or shown at once
  // while the effects are not there).
  const std::size_t before = headless.display.presentCount;
  core->Update();
  EXPECT_FALSE(core->IsSceneUnpresented());
  for (int i = 0; i < 30 && core->IsTransitionRunning(); ++i) {
    clock.clock.Advance(20);
    core->Update();
  }
  EXPECT_FALSE(core->IsTransitionRunning());
  ASSERT_GT(headless.display.presentCount, before);
  // Under the grayscale filter every picture the layers drew is grey.
  const auto& faded = headless.display.frames.back();
  EXPECT_EQ(faded.width, 800);
  for (auto [x, y] : {std::pair{10, 10}, {100, 100}, {400, 250}}) {
    const uint32_t p = Pixel(faded, x, y);
    EXPECT_NE(p & 0xFFFFFF, 0u) << x << "," << y;
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << x << "," << y;
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF) << x << "," << y;
  }

  // The rule wipe, the stop, the Nop; then the flash shows the white work surface once, and the
  // frame again 50 ms later, over the frames that follow (none of them waits).
  std::size_t flashAt = 0;
  for (int i = 0; i < 60 && flashAt == 0; ++i) {
    const std::size_t before = headless.display.presentCount;
    core->Update();
    clock.clock.Advance(20);
    if (headless.display.presentCount == before + 1 && !core->IsTransitionRunning() &&
        Pixel(*headless.display.Presented(before), 400, 300) == 0xFFFFFFFFu)
      flashAt = before;
  }
  ASSERT_NE(flashAt, 0u);
  EXPECT_EQ(Pixel(*headless.display.Presented(flashAt), 0, 0), 0xFFFFFFFFu);
  core->Update();  // 20 ms on: still the flash
  EXPECT_EQ(headless.display.presentCount, flashAt + 1);
  clock.clock.Advance(40);
  core->Update();
  ASSERT_EQ(headless.display.presentCount, flashAt + 2);
  EXPECT_NE(Pixel(*headless.display.Presented(flashAt + 1), 400, 300), 0xFFFFFFFFu);
  clock.clock.Advance(50);
  core->Update();  // the flash is over

  // The sound commands keep their books while the players play nothing.
  for (int i = 0; i < 9; ++i) core->Update();
  // The wait: 0.5 s in wait mode, then on.
  core->Update();
  EXPECT_EQ(GetSystemParameter().coreMode, kModeWait);
  EXPECT_NE(core->GetWaitDeadline(), 0u);

  // The message: typed in the message window until the click wait, which a confirm click ends.
  for (int i = 0; i < 500 && GetSystemParameter().coreMode != kModeClickWait; ++i) {
    clock.clock.Advance(20);
    core->Update();
  }
  ASSERT_EQ(GetSystemParameter().coreMode, kModeClickWait);
  const int32_t afterMessage = script.GetProgramCounter();
  GetMainWindow().active = 1;  // keys reach only the active window
  core->PushButton(65);
  EXPECT_EQ(GetSystemParameter().coreMode, kModeScript);
  EXPECT_EQ(script.GetProgramCounter(), afterMessage);

  // The rest to the end, which returns to the title with the layers gone.
  const int frames = RunUntil(title, 200);
  EXPECT_LT(frames, 200);
  EXPECT_EQ(script.GetProgramCounter(), title);
  EXPECT_EQ(Layers(), "");
  EXPECT_FALSE(core->GetWindowManager().Find(kWindowMessage)->IsVisible());
  EXPECT_EQ(GetPlayFlags().current, 0u);
  EXPECT_EQ(GetSystemParameter().coreMode, kModeScript);
  // The black background was shown at once before the end.
  EXPECT_EQ(Pixel(headless.display.frames.back(), 400, 300) & 0xFFFFFF, 0u);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_TRUE(PendingCloses().empty());
}

}  // namespace

namespace {

TEST_F(CoreTest, QuitQuestionAnsweredNoStaysUntilTheNextInput) {
  WriteConfig();
  testing_support::ScriptBuilder b;
  b.Label(u"boot");
  b.Plain(ScriptOpcode::QuitConfirm);
  b.Command(ScriptOpcode::Image, {b.String(u"black"), 1});
  b.Command(ScriptOpcode::Nop);
  b.ToOffset(4, u"boot");
  b.Write();
  OpenWindow();
  core = std::make_unique<CGVXXCoreBasic>();
  ASSERT_TRUE(core->Init());
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  core->Update();
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_TRUE(PendingCloses().empty());
  // The code after the question never runs, and the question waits for the player.
  for (int frame = 0; frame < 3; ++frame) core->Update();
  EXPECT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(core->GetLayerManager().CountLayers(), 0);
  GetMainWindow().active = 1;  // keys reach only the active window
  core->PushButton(65);
  core->Update();
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(PendingCloses(), (std::vector<int>{1}));
  EXPECT_EQ(core->GetLayerManager().CountLayers(), 0);
}

}  // namespace
