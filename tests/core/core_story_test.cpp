// The sample game's prologue read on the engine core, frame by frame on the manual clock: the
// text typed into the message window, the click wait, a click during typing, auto mode, and
// skipping with Ctrl held over messages read before until the first unread one.
#include <string>

#include "core_fixture.h"
#include "platform/events/virtual_keys.h"
#include "resources/resource_manager.h"
#include "scene/dib_node.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/message_window.h"

namespace {

class CoreStoryTest : public CoreTest {
 protected:
  void StartPrologue() {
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
    // The text metrics of the game's "default font" section, as the start-up reads them.
    CSystemParameter& metrics = GetSystemParameter();
    saved = {metrics.fontWidth, metrics.fontHeight, metrics.lineLength, metrics.messageSpeed, metrics.autoSpeed};
    metrics.fontWidth = 22;
    metrics.fontHeight = 26;
    metrics.lineLength = 30;
    OpenWindow();
    core = std::make_unique<CGVXXCoreBasic>();
    ASSERT_TRUE(core->Init());
    ASSERT_EQ(Script().LabelJump(u"demo"), 0);
    window = static_cast<CMessageWindow*>(core->GetWindowManager().FindByName("mesg"));
    ASSERT_NE(window, nullptr);
    CSystemParameter& p = GetSystemParameter();
    p.messageSpeed = 3;
    p.autoSpeed = 3;
    p.skipUnread = 0;
  }
  void TearDown() override {
    CoreTest::TearDown();
    ResetResourceManagerForTesting();
    CSystemParameter& p = GetSystemParameter();
    p.fontWidth = saved[0], p.fontHeight = saved[1], p.lineLength = saved[2];
    p.messageSpeed = saved[3], p.autoSpeed = saved[4];
    p.ctrlSkip = 0;
  }

  static CScript& Script() { return GetSystemParameter().script; }
  static int Mode() { return GetSystemParameter().coreMode; }
  static uint32_t& Flags() { return GetPlayFlags().current; }
  const UDIBText& Text() const { return window->MessageText(); }

  // Frames 20 ms apart until the core is in `mode`; the frames it took (limit + 1 when never).
  int RunUntilMode(int mode, int limit = 200) {
    for (int frames = 0; frames <= limit; ++frames) {
      if (Mode() == mode) return frames;
      clock.clock.Advance(20);
      core->Update();
    }
    return limit + 1;
  }
  // A click in the click wait: the wait ends and the script runs on in the next frame.
  void Click() {
    ASSERT_EQ(Mode(), kModeClickWait);
    core->EndWait();
  }

  CMessageWindow* window = nullptr;
  std::array<int, 5> saved{};
};

TEST_F(CoreStoryTest, ThePrologueTypesWaitsForClicksAndRunsOnInAutoMode) {
  StartPrologue();
  ASSERT_LE(RunUntilMode(kModeMessage, 10), 10);
  EXPECT_EQ(core->GetLayerManager().GetNode(0)->name, u"bg_room");
  EXPECT_TRUE(window->IsVisible());
  const std::u16string first = u"ここはサンプルゲームの部屋です。";
  EXPECT_EQ(Text().Text(), first);

  // 30 ms a character: after 200 ms some of it is there, not all.
  for (int i = 0; i < 10; ++i) {
    clock.clock.Advance(20);
    core->Update();
  }
  EXPECT_GT(Text().RevealIndex(), 3u);
  EXPECT_LT(Text().RevealIndex(), first.size());
  ASSERT_LE(RunUntilMode(kModeClickWait), 200);
  EXPECT_EQ(Text().RevealIndex(), first.size());
  for (int i = 0; i < 50; ++i) {  // a second without a click: still waiting
    clock.clock.Advance(20);
    core->Update();
  }
  EXPECT_EQ(Mode(), kModeClickWait);
  Click();

  // The marked-up message; a click while it types shows the rest at once.
  ASSERT_LE(RunUntilMode(kModeMessage, 2), 2);
  EXPECT_NE(Text().Text().find(u"<color ff8040>"), std::u16string::npos);
  core->CompleteMessage();
  EXPECT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(Text().RevealIndex(), Text().Text().size());
  EXPECT_EQ(Text().Text().find(u"\\b"), std::u16string::npos);  // the markup was read out
  EXPECT_EQ(Text().Text().find(u"<color"), std::u16string::npos);
  Click();

  // The long message in auto mode: it breaks across lines, and the wait ends by itself after
  // (auto speed 3 + 1) × base speed 10 × its length.
  Flags() |= kPlayAuto;
  ASSERT_LE(RunUntilMode(kModeMessage, 2), 2);
  const uint32_t autoMs = 4u * 10u * static_cast<uint32_t>(Text().Text().size());
  ASSERT_LE(RunUntilMode(kModeClickWait), 200);
  EXPECT_GT(Text().PenY(), 0.0);
  const uint32_t waitBegan = platform::TimeMs();
  int frames = 0;
  while (Mode() == kModeClickWait && frames < 1000) {
    clock.clock.Advance(20);
    core->Update();
    ++frames;
  }
  EXPECT_GE(platform::TimeMs() - waitBegan, autoMs);
  EXPECT_LE(platform::TimeMs() - waitBegan, autoMs + 40);
  // The story has gone on past the prologue, still in auto mode.
  EXPECT_EQ(Text().Text(), u"ようこそ、サンプルゲームへ。");
  EXPECT_NE(Flags() & kPlayAuto, 0u);
}

TEST_F(CoreStoryTest, CtrlSkipPassesReadMessagesAndStopsAtTheFirstUnreadOne) {
  StartPrologue();
  for (int m = 0; m < 3; ++m) {  // read the prologue once
    ASSERT_LE(RunUntilMode(kModeMessage, 5), 5);
    core->CompleteMessage();
    Click();
  }
  ASSERT_EQ(Script().LabelJump(u"demo"), 0);
  headless.keys.held.insert(platform::vk::kControl);
  GetSystemParameter().ctrlSkip = 1;
  Flags() |= kPlaySkip;
  int frames = 0;
  while (Text().Text() != u"ようこそ、サンプルゲームへ。" && frames < 50) {
    clock.clock.Advance(20);
    core->Update();
    ++frames;
  }
  // A few frames for three messages, each shown whole and passed at once.
  EXPECT_LE(frames, 10);
  EXPECT_EQ(Flags() & kPlaySkip, 0u);  // stopped at the unread message
  EXPECT_EQ(Mode(), kModeMessage);
  EXPECT_LT(Text().RevealIndex(), Text().Text().size());  // which is typed normally
  headless.keys.held.clear();
}

}  // namespace
