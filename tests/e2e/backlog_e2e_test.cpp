// The sample story's backlog and status screen played through the window's input: messages read
// with clicks, the backlog opened and scrolled with the wheel, a voiced message clicked to replay
// its voice, the backlog closed with the right button, then the status screen opened with F6.
#include <gtest/gtest.h>

#include "core/gvxx_core_basic.h"
#include "sample_story_fixture.h"
#include "ui/screens/backlog.h"
#include "ui/screens/screen_sound.h"
#include "ui/screens/status.h"

namespace {

using e2e::kModeClickWait;

// The players as they are, with the replay lists noted on the way.
class NotingSound final : public IScreenSound {
 public:
  explicit NotingSound(IScreenSound& players) : players_(players) {}
  void PlaySystemSound(const char16_t* name) override { players_.PlaySystemSound(name); }
  float GetVolume(int kind) override { return players_.GetVolume(kind); }
  void SetVolume(int kind, float v) override { players_.SetVolume(kind, v); }
  uint32_t EnabledCharacters() override { return players_.EnabledCharacters(); }
  void ToggleCharacter(int index) override { players_.ToggleCharacter(index); }
  float GetCharacterVolume(uint32_t key, int kind) override { return players_.GetCharacterVolume(key, kind); }
  void SetCharacterVolume(uint32_t key, int kind, float v) override { players_.SetCharacterVolume(key, kind, v); }
  void PlayVoiceList(int count, const char16_t* const* names) override {
    std::vector<std::u16string> list;
    for (int i = 0; i < count; ++i) list.push_back(names[i] ? names[i] : u"");
    lists.push_back(list);
    players_.PlayVoiceList(count, names);
  }
  std::vector<std::vector<std::u16string>> lists;

 private:
  IScreenSound& players_;
};

class BackLogStory : public e2e::SampleStoryTest {
 protected:
  void SetUp() override {
    e2e::SampleStoryTest::SetUp();
    SetScreenSound(&noting);
  }
  void TearDown() override {
    SetScreenSound(nullptr);
    e2e::SampleStoryTest::TearDown();
  }
  NotingSound noting{GetScreenSound()};
};

TEST_F(BackLogStory, TheWheelOpensAndScrollsTheBacklogAClickReplaysAVoiceAndF6OpensTheStatus) {
  std::map<int, std::function<void()>> at;
  at[5] = [&] { MoveTo(400, 540); };
  // Nine inputs: the prologue's three messages and the demo's first two, the last one complete.
  for (int i = 0; i < 9; ++i) at[50 + 40 * i] = [&] { Click(); };
  int history = 0, modeBefore = -1, first = -1, firstAfterWheel = -1;
  uint32_t opened = 0, closed = 1, status = 0, statusClosed = 1;
  UBackLog* log = nullptr;
  at[420] = [&] {
    modeBefore = Mode();
    history = GetSystemParameter().script.GetHistoryCount();
    Wheel(120);
  };
  at[430] = [&] {
    opened = OpenScreenId(Flags());
    auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
    log = core ? dynamic_cast<UBackLog*>(core->GetScreens().GetCurrent()) : nullptr;
    if (log) first = log->FirstShown();
    Wheel(120);
  };
  at[440] = [&] {
    if (log) firstAfterWheel = log->FirstShown();
    MoveTo(400, 150 + 50);  // the second row: entry 1, the voiced message
  };
  at[450] = [&] { Click(); };
  at[451] = [&] { Click(platform::Message::kLButtonUp); };
  at[460] = [&] { Click(platform::Message::kRButtonDown); };
  at[461] = [&] { Click(platform::Message::kRButtonUp); };
  at[470] = [&] {
    closed = Flags();
    Key(platform::vk::kF1 + 5);  // F6
  };
  std::vector<int32_t> marks;
  at[480] = [&] {
    status = OpenScreenId(Flags());
    auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
    if (auto* page = core ? dynamic_cast<UStatus*>(core->GetScreens().GetCurrent()) : nullptr) marks = page->ItemValues();
    Click(platform::Message::kRButtonDown);
  };
  at[481] = [&] { Click(platform::Message::kRButtonUp); };
  at[490] = [&] { statusClosed = Flags(); };
  Run(491, at);
  EXPECT_EQ(modeBefore, kModeClickWait);
  EXPECT_EQ(history, 5);
  EXPECT_EQ(opened, 64u);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(first, 1) << "the newest four of five";
  EXPECT_EQ(firstAfterWheel, 0);
  const std::vector<std::vector<std::u16string>> replayed = {{u"ka0001"}};
  EXPECT_EQ(noting.lists, replayed);
  EXPECT_EQ(OpenScreenId(closed), 0u);
  EXPECT_FALSE(closed & kPlayWindowsHidden) << "the windows are back";
  EXPECT_EQ(status, 80u);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 0, 0, 0})) << "no road taken yet, nothing else";
  EXPECT_EQ(OpenScreenId(statusClosed), 0u);
}

}  // namespace
