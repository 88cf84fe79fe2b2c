// The sample game's title played through the window's input on the headless display: it opens
// with a fade that a click cuts short, the item under the cursor lights up in the presented
// frame, a quick click or the arrows and Return start the prologue, the config item opens the
// config screen whose back button returns to the title, and the quit item asks before closing.
#include <gtest/gtest.h>

#include "core/gvxx_core_basic.h"
#include "modes/title_mode.h"
#include "sample_story_fixture.h"
#include "ui/windows/message_window.h"

namespace {

using e2e::kModeMessage;
using e2e::kModeTitle;

constexpr uint32_t kScreenConfig = 48;

class TitleInput : public e2e::SampleStoryTest {
 protected:
  static const SampleTitleItem& Item(int id) {
    for (const SampleTitleItem& item : SampleTitleItems())
      if (item.id == id) return item;
    return SampleTitleItems().front();
  }
  static int CentreX(int id) { return Item(id).x + kSampleTitleItemWidth / 2; }
  static int CentreY(int id) { return Item(id).y + kSampleTitleItemHeight / 2; }
  // The last presented frame shows the item in that colour, give or take a step per channel.
  bool Showing(int id, uint32_t colour) const {
    const auto& frames = headless.display.frames;
    if (frames.empty()) return false;
    const uint32_t shown = frames.back().At(CentreX(id), CentreY(id));
    for (int c = 0; c < 24; c += 8) {
      const int a = static_cast<int>((shown >> c) & 0xFF), b = static_cast<int>((colour >> c) & 0xFF);
      if (a - b > 2 || b - a > 2) return false;
    }
    return true;
  }
  // A quick click as a player makes one: the press in one pass, the release in the next (a
  // press whose release already waits gives way to it).
  void QuickClick(std::map<int, std::function<void()>>& at, int pass, std::function<void()> before = {}) {
    at[pass] = [this, before] {
      if (before) before();
      Click();
    };
    at[pass + 1] = [this] { Click(platform::Message::kLButtonUp); };
  }
  std::u16string Shown() const {
    auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
    auto* window = core ? static_cast<CMessageWindow*>(core->GetWindowManager().FindByName("mesg")) : nullptr;
    return window ? window->MessageText().Text() : u"";
  }
  static bool Fading() {
    auto* core = dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore());
    return core && core->IsTransitionRunning();
  }
};

TEST_F(TitleInput, AClickCutsTheFadeShortTheCursorLightsStartAndAQuickClickPlaysThePrologue) {
  std::map<int, std::function<void()>> at;
  int modeAtStart = -1, modeAfterStart = -1;
  bool fadingFirst = false, fadingAfterClick = true, normalBeforeHover = false, litUnderCursor = false;
  std::u16string text;
  at[3] = [&] {
    modeAtStart = Mode();
    fadingFirst = Fading();
    MoveTo(10, 10);
  };
  QuickClick(at, 4);  // off the items: only the fade ends
  at[8] = [&] {
    fadingAfterClick = Fading();
    normalBeforeHover = Showing(CTitleMode::kItemStart, Item(CTitleMode::kItemStart).normal);
    MoveTo(CentreX(CTitleMode::kItemStart), CentreY(CTitleMode::kItemStart));
  };
  QuickClick(at, 12, [&] { litUnderCursor = Showing(CTitleMode::kItemStart, Item(CTitleMode::kItemStart).lit); });
  at[16] = [&] { modeAfterStart = Mode(); };
  at[60] = [&] { text = Shown(); };
  RunFromStart(61, at);
  EXPECT_EQ(modeAtStart, kModeTitle);
  EXPECT_TRUE(fadingFirst);
  EXPECT_FALSE(fadingAfterClick);
  EXPECT_TRUE(normalBeforeHover);
  EXPECT_TRUE(litUnderCursor);
  EXPECT_NE(modeAfterStart, kModeTitle);
  EXPECT_EQ(text, u"ここはサンプルゲームの部屋です。");
  for (const auto& box : dialogs.dialogs.boxes) ADD_FAILURE() << platform::text::ToUtf8(box.text);
}

TEST_F(TitleInput, TheArrowsMoveTheCursorOntoStartAndReturnChoosesIt) {
  std::map<int, std::function<void()>> at;
  bool lit = false;
  std::u16string text;
  // Two steps of 8 pixels above the start item.
  at[3] = [&] { MoveTo(CentreX(CTitleMode::kItemStart), Item(CTitleMode::kItemStart).y - 12); };
  at[4] = [&] { Key(platform::vk::kSpace); };  // ends the fade
  at[8] = [&] { Key(platform::vk::kDown); };
  at[12] = [&] { Key(platform::vk::kDown); };
  // The window system reports the warped cursor as a move, as it does for a real one.
  at[14] = [&] { MoveTo(headless.display.cursorX, headless.display.cursorY); };
  at[18] = [&] {
    lit = Showing(CTitleMode::kItemStart, Item(CTitleMode::kItemStart).lit);
    Key(platform::vk::kReturn);
  };
  at[60] = [&] { text = Shown(); };
  RunFromStart(61, at);
  EXPECT_EQ(headless.display.cursorY, Item(CTitleMode::kItemStart).y + 4);
  EXPECT_TRUE(lit);
  EXPECT_EQ(text, u"ここはサンプルゲームの部屋です。");
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(TitleInput, ConfigOpensOverTheTitleItsBackButtonReturnsAndQuitAsksBeforeClosing) {
  std::map<int, std::function<void()>> at;
  uint32_t openAfterConfig = 0, openAfterBack = 1;
  bool quitNormalAfterBack = false;
  int lastPass = -1;
  dialogs.dialogs.answers = {platform::BoxAnswer::No, platform::BoxAnswer::Yes};
  at[3] = [&] { MoveTo(CentreX(CTitleMode::kItemConfig), CentreY(CTitleMode::kItemConfig)); };
  QuickClick(at, 4);
  QuickClick(at, 8);
  at[12] = [&] {
    openAfterConfig = OpenScreenId(Flags());
    MoveTo(520 + 50, 540 + 15);  // the config screen's back button
  };
  QuickClick(at, 16);
  at[20] = [&] {
    openAfterBack = OpenScreenId(Flags());
    quitNormalAfterBack = Showing(CTitleMode::kItemQuit, Item(CTitleMode::kItemQuit).normal);
    MoveTo(CentreX(CTitleMode::kItemQuit), CentreY(CTitleMode::kItemQuit));
  };
  QuickClick(at, 24);  // no
  QuickClick(at, 30);  // yes: the window closes
  for (int p = 32; p < 200; ++p) at[p] = [&lastPass, p] { lastPass = p; };
  RunFromStart(200, at);
  EXPECT_EQ(openAfterConfig, kScreenConfig);
  EXPECT_EQ(openAfterBack, 0u);
  EXPECT_TRUE(quitNormalAfterBack);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"終了しますか？");
  EXPECT_EQ(dialogs.dialogs.boxes[1].text, u"終了しますか？");
  EXPECT_LT(lastPass, 40) << "the close request ended the loop";
  EXPECT_FALSE(GetMainWindow().HasWindow());
}

}  // namespace
