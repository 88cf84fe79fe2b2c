// The core's messages on a running core: the read flag and skip, the names, typing into the
// message window, the three ways a click wait ends (click, auto, auto-ex), sync groups, and the
// skip, auto and auto-ex buttons.
#include <memory>

#include "core_fixture.h"
#include "script/script.h"
#include "ui/windows/message_window.h"

namespace {

// Opens the members the message handling works on.
class MessageCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::autoExLastTime;
  using CGVXXCoreBasic::autoExRemaining;
  using CGVXXCoreBasic::autoWaitMs;
  using CGVXXCoreBasic::messageRead;
  using CGVXXCoreBasic::ShowMessage;
  using CGVXXCoreBasic::syncCounter;
  using CGVXXCoreBasic::syncSize;
  using CGVXXCoreBasic::waitDeadline;
  CMessageWindow* Window() { return messageWindow; }
};

class CoreMessagesTest : public CoreTest {
 protected:
  static constexpr const char* kLayout =
      "[message window]\r\nbase window=*000000FF\r\nunagashi icon=*FF0000FF\r\n"
      "unagashi info=0,0,0,2\r\nbase speed=10\r\nmulti messages=3\r\nmm text=0,0,200,40\r\n"
      "mm interval=2\r\n";

  void SetUp() override {
    CoreTest::SetUp();
    CSystemParameter& p = GetSystemParameter();
    saved = {p.messageSpeed, p.autoSpeed, p.skipUnread};
  }
  void TearDown() override {
    CSystemParameter& p = GetSystemParameter();
    p.messageSpeed = saved[0];
    p.autoSpeed = saved[1];
    p.skipUnread = static_cast<uint8_t>(saved[2]);
    CoreTest::TearDown();
  }

  // A script of the given messages at "boot", then a loop of harmless commands.
  void Start(const std::vector<std::pair<std::u16string, std::u16string>>& messages) {
    WriteConfig(kLayout);
    testing_support::ScriptBuilder b;
    b.Label(u"boot");
    for (const auto& [text, speaker] : messages) b.Message(text, speaker);
    b.Label(u"idle");
    b.Command(42);
    b.ToOffset(4, u"idle");
    b.Write();
    OpenWindow();
    core = std::make_unique<MessageCore>();
    ASSERT_TRUE(core->Init());
    ASSERT_NE(Core().Window(), nullptr);
    // After the start-up, which puts the player's options back.
    CSystemParameter& p = GetSystemParameter();
    p.messageSpeed = 1;
    p.autoSpeed = 0;
    p.skipUnread = 0;
    p.autoExMode = 0;
    p.familyName = u"山田";
    p.givenName = u"太郎";
  }
  // What the fixture's tear-down does, so that one test can start a second core.
  void Stop() {
    core->Release();
    core.reset();
    GetSystemParameter().objectManager = nullptr;
    GetSystemParameter().script.Unload();
    GetMainWindow().Destroy();
    GetConfiguration().Clear();
    ResetPlayFlags();
    GetSystemParameter().coreMode = kModeScript;  // kept by the process, not by the core
  }
  MessageCore& Core() { return static_cast<MessageCore&>(*core); }
  static int Mode() { return GetSystemParameter().coreMode; }
  static uint32_t& Flags() { return GetPlayFlags().current; }
  // Runs frames, one ms apart, until the mode is not Message any more (at most n).
  void TypeOut(int n = 100) {
    for (int i = 0; i < n && Mode() == kModeMessage; ++i) {
      clock.clock.Advance(10);
      core->Update();
    }
  }
  void AddButton(int32_t id) { core->GetButtons().Add(id, std::make_unique<CSystemButton>(id)); }

  std::array<int, 3> saved{};
};

TEST_F(CoreMessagesTest, AMessageIsTypedIntoTheWindowAndWaitsForTheClick) {
  Start({{u"ABCD", u"\\A\\B"}, {u"EF", u""}});
  CScript& script = GetSystemParameter().GetScript();
  EXPECT_FALSE(script.IsMessageRead(0));
  core->Update();
  EXPECT_EQ(Mode(), kModeMessage);
  EXPECT_TRUE(script.IsMessageRead(0));
  EXPECT_FALSE(Core().messageRead);
  CMessageWindow& w = *Core().Window();
  EXPECT_TRUE(w.IsVisible());
  EXPECT_EQ(w.MessageText().Text(), u"ABCD");
  EXPECT_EQ(Core().autoWaitMs, 1u * 10u * 4u);
  const std::size_t presented = headless.display.presentCount;
  EXPECT_GE(presented, 1u);

  TypeOut();
  EXPECT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(w.MessageText().RevealIndex(), 4u);
  EXPECT_EQ(Core().waitDeadline, kNoWait);  // only a click ends it
  for (int i = 0; i < 5; ++i) {
    clock.clock.Advance(1000);
    core->Update();
  }
  EXPECT_EQ(Mode(), kModeClickWait);

  core->EndWait();
  EXPECT_EQ(Mode(), kModeScript);
  core->Update();
  EXPECT_EQ(w.MessageText().Text(), u"EF");
}

TEST_F(CoreMessagesTest, NamesAreExpandedAndIndexesOutsideTheTablesGiveNothing) {
  Start({{u"\\Aさん", u"\\B"}});
  MessageRecord rec;
  rec.message = 0;
  rec.speaker = 0;
  Core().ShowMessage(1, rec);
  EXPECT_EQ(Core().Window()->MessageText().Text(), u"山田さん");
  rec.message = 99;
  rec.speaker = 99;
  Core().ShowMessage(1, rec);
  EXPECT_EQ(Core().Window()->MessageText().Text(), u"");
  EXPECT_EQ(Core().autoWaitMs, 0u);
  rec.message = -5;
  Core().ShowMessage(1, rec);  // no read flag outside the table either
  EXPECT_EQ(Core().Window()->MessageText().Text(), u"");
}

TEST_F(CoreMessagesTest, SkipStopsAtAnUnreadMessageUnlessSkippingUnreadText) {
  struct Case {
    bool read;
    uint8_t skipUnread;
    bool skipStays;
  } cases[] = {{false, 0, false}, {true, 0, true}, {false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.read << int(c.skipUnread));
    Start({{u"ABCDEFGH", u""}});
    GetSystemParameter().skipUnread = c.skipUnread;
    if (c.read) GetSystemParameter().GetScript().MarkMessageRead(0);
    Flags() = kPlaySkip;
    core->Update();
    EXPECT_EQ(Mode(), kModeMessage);
    EXPECT_EQ((Flags() & kPlaySkip) != 0, c.skipStays);
    clock.clock.Advance(10);
    core->Update();  // typing: skip shows it whole, then the wait ends at once
    if (c.skipStays) {
      EXPECT_EQ(Mode(), kModeScript);
      EXPECT_EQ(Core().Window()->MessageText().RevealIndex(), 8u);
      EXPECT_EQ(Core().syncSize, 0);
    } else {
      EXPECT_EQ(Mode(), kModeMessage);  // typed normally
      EXPECT_EQ(Core().Window()->MessageText().RevealIndex(), 1u);
    }
    Stop();
  }
}

TEST_F(CoreMessagesTest, AutoModeEndsTheWaitAfterTheMessagesTime) {
  Start({{u"ABCDE", u""}, {u"F", u""}});
  GetSystemParameter().autoSpeed = 1;  // (1 + 1) × 10 × 5 = 100 ms
  Flags() = kPlayAuto;
  core->Update();
  TypeOut();
  ASSERT_EQ(Mode(), kModeClickWait);
  const uint32_t began = platform::TimeMs();
  EXPECT_EQ(Core().waitDeadline, began + 100u);
  clock.clock.Advance(100);
  core->Update();
  EXPECT_EQ(Mode(), kModeClickWait);
  clock.clock.Advance(1);
  core->Update();  // the wait ends, and the script runs on in the same frame
  EXPECT_EQ(Core().waitDeadline, kNoWait);
  EXPECT_EQ(Mode(), kModeMessage);
  EXPECT_EQ(Core().Window()->MessageText().Text(), u"F");
}

TEST_F(CoreMessagesTest, AutoExCountsDownOnlyWhileTheWindowsAreShown) {
  Start({{u"ABCDE", u""}});
  GetSystemParameter().autoExMode = 1;
  core->Update();
  TypeOut();
  ASSERT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(Core().autoExRemaining, 50u);
  clock.clock.Advance(30);
  core->Update();
  EXPECT_EQ(Core().autoExRemaining, 20u);
  Flags() |= kPlayWindowsHidden;
  clock.clock.Advance(3000);
  core->Update();
  EXPECT_EQ(Core().autoExRemaining, 20u);
  Flags() &= ~kPlayWindowsHidden;
  clock.clock.Advance(19);
  core->Update();
  EXPECT_EQ(Mode(), kModeClickWait);
  clock.clock.Advance(1);
  core->Update();
  EXPECT_EQ(Mode(), kModeScript);
}

TEST_F(CoreMessagesTest, ASyncGroupFillsRowsAndWaitsForItsLongestMember) {
  Start({{u"AAAAAAAAAA", u""}, {u"B", u""}, {u"CCC", u""}, {u"D", u""}});
  Core().autoWaitMs = 5000;  // what the message before the group waited does not count
  Core().syncSize = 3;
  Core().syncCounter = 2;
  const std::size_t before = headless.display.presentCount;
  core->Update();
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(Core().autoWaitMs, 100u);
  core->Update();
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(headless.display.presentCount, before);  // nothing presented inside the group
  core->Update();
  EXPECT_EQ(Mode(), kModeMessage);
  EXPECT_EQ(headless.display.presentCount, before + 1);
  EXPECT_EQ(Core().autoWaitMs, 100u);
  const auto& rows = Core().Window()->Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text.Text(), u"AAAAAAAAAA");
  EXPECT_EQ(rows[1].text.Text(), u"B");
  EXPECT_EQ(rows[2].text.Text(), u"CCC");
  TypeOut();
  EXPECT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(rows[2].text.RevealIndex(), 3u);
  core->EndWait();
  EXPECT_EQ(Core().syncSize, 0);
  core->Update();
  EXPECT_FALSE(Core().Window()->InRowForm());  // the next message has the single form
}

TEST_F(CoreMessagesTest, ACounterBeyondTheGroupSizeGivesTheSingleForm) {
  Start({{u"A", u""}});
  Core().syncSize = 2;
  Core().syncCounter = 40;  // "sync" with a count the size byte could not hold
  core->Update();
  EXPECT_FALSE(Core().Window()->InRowForm());
  EXPECT_EQ(Core().Window()->MessageText().Text(), u"A");
}

TEST_F(CoreMessagesTest, SkipAndAutoButtonsActOnlyInTheClickWait) {
  Start({{u"AB", u""}, {u"CD", u""}});
  core->Update();
  core->OnSkipButton();  // no button yet, and typing
  core->OnAutoButton();
  EXPECT_EQ(Flags(), 0u);
  AddButton(kButtonSkip);
  AddButton(kButtonAuto);
  core->OnAutoButton();  // still typing
  EXPECT_EQ(Flags(), 0u);
  TypeOut();
  ASSERT_EQ(Mode(), kModeClickWait);

  core->OnSkipButton();  // the message was unread and skipping unread text is off
  EXPECT_EQ(Flags(), 0u);
  Flags() = kPlayReplay;
  GetSystemParameter().mouseX = 5;
  core->OnAutoButton();
  EXPECT_EQ(Flags(), kPlayReplay | kPlayAuto);
  EXPECT_EQ(Mode(), kModeScript);
  EXPECT_EQ(GetSystemParameter().mouseX, -1);
  EXPECT_EQ(core->GetButtons().Find(kButtonAuto)->GetState(), 2);

  // Now on a message read before: the skip button acts, the wait ends at once.
  core->Update();
  TypeOut();
  Flags() = 0;
  Core().messageRead = true;
  Flags() |= kPlayWindowsHidden;
  core->OnSkipButton();  // another bit set
  EXPECT_EQ(Flags(), kPlayWindowsHidden);
  Flags() = 0;
  core->OnSkipButton();
  EXPECT_EQ(Flags(), kPlaySkip);
  EXPECT_EQ(core->GetButtons().Find(kButtonSkip)->GetState(), 2);
}

TEST_F(CoreMessagesTest, AutoExButtonTogglesTheModeAndItsCountdown) {
  Start({{u"ABC", u""}});
  core->Update();
  core->OnAutoExButton();
  EXPECT_EQ(GetSystemParameter().autoExMode, 0);  // no button
  AddButton(kButtonAutoEx);
  core->OnAutoExButton();  // in Message mode: the mode only
  EXPECT_EQ(GetSystemParameter().autoExMode, 1);
  EXPECT_EQ(Core().autoExRemaining, 0u);
  core->OnAutoExButton();
  TypeOut();
  ASSERT_EQ(Mode(), kModeClickWait);
  core->OnAutoExButton();
  EXPECT_EQ(GetSystemParameter().autoExMode, 1);
  EXPECT_EQ(Core().autoExRemaining, 30u);
  EXPECT_EQ(Core().autoExLastTime, platform::TimeMs());
  core->OnAutoExButton();
  EXPECT_EQ(GetSystemParameter().autoExMode, 0);
  EXPECT_EQ(Core().autoExRemaining, 0u);
  Flags() = kPlaySkip;
  core->OnAutoExButton();
  EXPECT_EQ(GetSystemParameter().autoExMode, 0);
}

TEST_F(CoreMessagesTest, CompleteMessageShowsTheRestAndBeginsTheWait) {
  Start({{u"ABCDEFGH", u""}});
  core->Update();
  const std::size_t before = headless.display.presentCount;
  core->CompleteMessage();
  EXPECT_EQ(Core().Window()->MessageText().RevealIndex(), 8u);
  EXPECT_EQ(Mode(), kModeClickWait);
  EXPECT_EQ(headless.display.presentCount, before + 1);
  // The voice button finds no voice to replay.
  core->OnVoiceButton();
  EXPECT_EQ(GetSystemParameter().voicePlaying, 0);
  EXPECT_EQ(Core().autoWaitMs, 80u);
}

}  // namespace
