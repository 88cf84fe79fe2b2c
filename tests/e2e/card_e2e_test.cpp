// The sample story's card choice played through the window's input on the headless display:
// after the road's choice the three cards come in over the room, the one under the cursor
// lights, a click moves it to its place beside "ok" and "cancel", and a quick click on "ok"
// hands its value to the story, which follows that card's branch.
#include <gtest/gtest.h>

#include "sample_story_fixture.h"

namespace {

constexpr int kModeTarget = 9;

class CardInput : public e2e::SampleStoryTest {
 protected:
  // Ten inputs read the prologue and the demo up to the road's choice, the lower choice takes
  // the left road, and four more read its message and the card question; the cards open on
  // pass 702.
  void ReadToTheCards(std::map<int, std::function<void()>>& at) {
    at[5] = [&] { MoveTo(400, 540); };
    for (int i = 0; i < 10; ++i) at[50 + 40 * i] = [&] { Click(); };
    at[455] = [&] { MoveTo(400, 266); };
    for (int pass : {470, 540, 580, 650, 700}) at[pass] = [&] { Click(); };
  }
  // The colour the last presented frame shows at (x, y), 0xRRGGBB.
  uint32_t Shown(int x, int y) const {
    return headless.display.frames.empty() ? 0u : headless.display.frames.back().At(x, y) & 0xFFFFFFu;
  }
  // Blended at full opacity, which may lose a step of each channel.
  static bool Near(uint32_t shown, uint32_t colour) {
    for (int c = 0; c < 24; c += 8) {
      const int a = static_cast<int>((shown >> c) & 0xFF), b = static_cast<int>((colour >> c) & 0xFF);
      if (a - b > 3 || b - a > 3) return false;
    }
    return true;
  }
  // A point of a card's face, inside its border and clear of its symbol.
  static SamplePoint Face(int x, int y) { return {x + 20, y + 24}; }
};

TEST_F(CardInput, TheMouseChoosesTheMoonAndOkFollowsItsBranch) {
  const SampleCard& sun = SampleCards()[0];
  const SampleCard& moon = SampleCards()[1];
  const SamplePoint ok = SampleCardButton(true);
  std::map<int, std::function<void()>> at;
  ReadToTheCards(at);
  int modeAtCards = -1, modeAfterOk = -1;
  int32_t offered = 0, chosen = 0;
  uint32_t sunFace = 0, moonFace = 0, moonSymbol = 0, placed = 0, oldPlace = 0, okNormal = 0, okLit = 0, later = 0;
  std::u16string reached, text;
  at[710] = [&] {
    modeAtCards = Mode();
    offered = *GetSystemParameter().script.ReferVariable(u"#card");
    MoveTo(moon.x + kSampleCardWidth / 2, moon.y + kSampleCardHeight / 2 + 30);
  };
  at[950] = [&] {
    const SamplePoint s = Face(sun.x, sun.y), m = Face(moon.x, moon.y);
    sunFace = Shown(s.x, s.y);
    moonFace = Shown(m.x, m.y);
    moonSymbol = Shown(moon.x + kSampleCardWidth / 2 - 20, moon.y + kSampleCardHeight / 2);
    Click();
  };
  at[1200] = [&] {
    const SamplePoint p = Face(kSampleChosenCardX, kSampleChosenCardY), o = Face(moon.x, moon.y);
    placed = Shown(p.x, p.y);
    oldPlace = Shown(o.x, o.y);
    okNormal = Shown(kSampleCardButtonX + 10, kSampleOkY + 10);
    MoveTo(ok.x, ok.y);
  };
  at[1220] = [&] {
    okLit = Shown(kSampleCardButtonX + 10, kSampleOkY + 10);
    // A quick click: the press and the release arrive together.
    Click();
    Click(platform::Message::kLButtonUp);
  };
  at[1222] = [&] {
    modeAfterOk = Mode();
    chosen = *GetSystemParameter().script.ReferVariable(u"#card");
  };
  at[1380] = [&] {
    reached = Label();
    const SamplePoint p = Face(kSampleChosenCardX, kSampleChosenCardY);
    later = Shown(p.x, p.y);
  };
  Run(1400, at);

  EXPECT_EQ(modeAtCards, kModeTarget);
  EXPECT_EQ(offered, 7);
  EXPECT_TRUE(Near(sunFace, kSampleCardFace)) << std::hex << sunFace;
  EXPECT_TRUE(Near(moonFace, kSampleCardLitFace)) << std::hex << moonFace;
  EXPECT_TRUE(Near(moonSymbol, moon.colour)) << std::hex << moonSymbol;
  EXPECT_TRUE(Near(placed, kSampleCardLitFace)) << "the moon at its place: " << std::hex << placed;
  EXPECT_FALSE(Near(oldPlace, kSampleCardLitFace)) << "and gone from where it lay";
  EXPECT_TRUE(Near(okNormal, 0x2E7040)) << std::hex << okNormal;
  EXPECT_TRUE(Near(okLit, 0x50C070)) << std::hex << okLit;
  EXPECT_NE(modeAfterOk, kModeTarget);
  EXPECT_EQ(chosen, moon.value);
  EXPECT_EQ(reached, u"card_moon");
  EXPECT_FALSE(Near(later, kSampleCardLitFace)) << "the branch's message shows the room without the card";
}

}  // namespace
