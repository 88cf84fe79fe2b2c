// The sample story's choice played through the window's input on the headless display: the
// choice window opens after the demo's messages, the mouse or the arrows and a confirm key decide
// it, and a right click hides the choice with the windows until the next click shows them.
#include <gtest/gtest.h>

#include "sample_story_fixture.h"

namespace {

constexpr int kModeSelect = 3;

class ChoiceInput : public e2e::SampleStoryTest {
 protected:
  // Ten inputs read the prologue's three messages and the demo's two up to the choice.
  void ReadToTheChoice(std::map<int, std::function<void()>>& at) {
    at[5] = [&] { MoveTo(400, 540); };
    for (int i = 0; i < 10; ++i) at[50 + 40 * i] = [&] { Click(); };
  }
};

TEST_F(ChoiceInput, TheMouseDecidesAndARightClickHidesTheChoiceFirst) {
  std::map<int, std::function<void()>> at;
  ReadToTheChoice(at);
  int modeAtChoice = -1, modeAfterShow = -1;
  uint32_t flagsHidden = 0;
  uint32_t itemPixel = 0;
  int textPixels[2] = {0, 0};
  std::u16string labelAtChoice, reached;
  at[450] = [&] {
    modeAtChoice = Mode();
    labelAtChoice = Label();
    // The second item (400 x 40 at (200, 246)) is shown over the scene: its border's light blue.
    if (!headless.display.frames.empty()) itemPixel = headless.display.frames.back().At(200, 246);
    // Each item's text shows in the default colour, white, over the item's dark blue.
    if (!headless.display.frames.empty()) {
      const auto& frame = headless.display.frames.back();
      for (int item = 0; item < 2; ++item)
        for (int y = 194 + 52 * item + 1; y < 194 + 52 * item + 39; ++y)
          for (int x = 201; x < 599; ++x)
            if ((frame.At(x, y) & 0xE0E0E0u) == 0xE0E0E0u) ++textPixels[item];
    }
    Click(platform::Message::kRButtonDown);
  };
  at[451] = [&] { Click(platform::Message::kRButtonUp); };
  at[455] = [&] {
    flagsHidden = Flags();
    MoveTo(400, 266);
  };
  at[460] = [&] { Click(); };  // shows the windows and the choice again
  at[465] = [&] { modeAfterShow = Mode(); };
  at[470] = [&] { Click(); };
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(modeAtChoice, kModeSelect);
  EXPECT_EQ(labelAtChoice, u"demo");
  // Blended at full opacity, which may lose a step of each channel.
  const int expected[3] = {0xF0, 0xB0, 0x90};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(static_cast<int>((itemPixel >> (8 * c)) & 0xFF), expected[c], 3) << c;
  EXPECT_GT(textPixels[0], 20);
  EXPECT_GT(textPixels[1], 20);
  EXPECT_TRUE(flagsHidden & kPlayWindowsHidden);
  EXPECT_EQ(modeAfterShow, kModeSelect) << "the first click only shows the choice again";
  EXPECT_EQ(reached, u"left");
  EXPECT_FALSE(Flags() & kPlayWindowsHidden);
}

TEST_F(ChoiceInput, ArrowsPutTheCursorOnAChoiceAndReturnDecidesIt) {
  std::map<int, std::function<void()>> at;
  ReadToTheChoice(at);
  int firstX = 0, firstY = 0, secondY = 0, wrappedY = 0, backY = 0;
  std::u16string reached;
  at[450] = [&] { Key(platform::vk::kDown); };  // nothing hovered: the first choice
  // The window system reports the warped cursor as a move, as it does for a real one.
  for (int p : {452, 462, 472, 482}) at[p] = [&] { MoveTo(headless.display.cursorX, headless.display.cursorY); };
  at[460] = [&] {
    firstX = headless.display.cursorX;
    firstY = headless.display.cursorY;
    Key(platform::vk::kUp);  // from the first, up wraps to the last
  };
  at[470] = [&] {
    wrappedY = headless.display.cursorY;
    Key(platform::vk::kDown);  // from the last, down wraps to the first
  };
  at[480] = [&] {
    backY = headless.display.cursorY;
    Key(platform::vk::kDown);
  };
  at[490] = [&] {
    secondY = headless.display.cursorY;
    Key(platform::vk::kReturn);
  };
  at[499] = [&] { reached = Label(); };
  Run(500, at);
  EXPECT_EQ(firstX, 400);
  EXPECT_EQ(firstY, 214);
  EXPECT_EQ(wrappedY, 266);
  EXPECT_EQ(backY, 214);
  EXPECT_EQ(secondY, 266);
  EXPECT_EQ(reached, u"left");
  EXPECT_NE(Mode(), kModeSelect);
}

}  // namespace
