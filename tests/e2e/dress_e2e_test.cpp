// The sample story's standing picture changed through the dress and free-sight screens, played
// through the window's input: F7 opens the dress screen, a click on character 1 and one on a
// level button undress its costume, back and the right button close the screen and the picture
// shows the new level; then the view button opens the free-sight screen, the hip button and ok
// move the picture to its hip rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "core/gvxx_core_basic.h"
#include "sample_story_fixture.h"
#include "scene/bustup_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "ui/screens/dress.h"

namespace {

using e2e::kModeClickWait;

constexpr uint32_t kSkin = 0xF0D0B0;

// Within the rounding of the alpha blends the pictures are drawn with.
bool Near(uint32_t shown, uint32_t rgb) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(static_cast<int>((shown >> (8 * c)) & 0xFF) - static_cast<int>((rgb >> (8 * c)) & 0xFF)) > 3) return false;
  return true;
}

CGVXXCoreBasic* Core() { return dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore()); }

const CBustupObject* Bustup() {
  CGVXXCoreBasic* core = Core();
  const UDIBNode* node = core ? core->GetLayerManager().FindNode(u"bu01") : nullptr;
  return node ? dynamic_cast<const CBustupObject*>(node->object.get()) : nullptr;
}

class DressStory : public e2e::SampleStoryTest {
 protected:
  // The colour the last presented frame shows at the standing picture's centre column.
  uint32_t ShownAt(int y) const {
    if (headless.display.frames.empty()) return 0;
    return headless.display.frames.back().At(kSampleBustupX + 120, y) & 0xFFFFFFu;
  }
};

TEST_F(DressStory, ADressLevelAndAZoomViewChangeTheStandingPicture) {
  const SampleDressLayout& places = SampleDressPlaces();
  const SampleButton& view = SampleButtons().back();
  auto always = [] { return true; };
  auto open = [](uint32_t id) { return [id] { return OpenScreenId(GetPlayFlags().current) == id; }; };
  auto closed = [] { return OpenScreenId(GetPlayFlags().current) == 0; };
  std::u16string bodyBefore, bodyAfter;
  uint32_t clothesBefore = 0, clothesAfter = 0, headBefore = 0, headAfter = 0;
  int viewAfter = -1, drawYAfter = 0;
  uint8_t levelAfter = 0;
  auto down = [this] { Click(); };
  auto up = [this] { Click(platform::Message::kLButtonUp); };
  const std::vector<Step> steps = {
      {[] { return Mode() == kModeClickWait && Bustup() != nullptr; },
       [&] {
         bodyBefore = Bustup()->GetBodyName();
         clothesBefore = ShownAt(300);
         headBefore = ShownAt(100);
         Key(platform::vk::kF1 + 6);  // F7
       }},
      {open(96), [&] { MoveTo(places.characterX, places.characterY); }},
      {always, down},
      {always, up},
      {[] { return Core() && dynamic_cast<UDress*>(Core()->GetScreens().GetCurrent())->Character() == 0; },
       [&] { MoveTo(places.levelX, places.levelY); }},
      {always, down},
      {always, up},
      {always, [&] { MoveTo(places.backX, places.backY); }},
      {always, down},
      {always, up},
      {always, [this] { Click(platform::Message::kRButtonDown); }},
      {always, [this] { Click(platform::Message::kRButtonUp); }},
      {closed,
       [&] {
         levelAfter = GetSystemParameter().wearTable[0][1].level;
         bodyAfter = Bustup()->GetBodyName();
         clothesAfter = ShownAt(300);
         MoveTo(view.x + 10, view.y + 10);
       }},
      {always, down},
      {always, up},
      {open(112), [&] { MoveTo(places.hipX, places.hipY); }},
      {always, down},
      {always, up},
      {always, [&] { MoveTo(places.okX, places.okY); }},
      {always, down},
      {always, up},
      {closed,
       [&] {
         viewAfter = GetSystemParameter().freeSightView;
         drawYAfter = Bustup()->GetDrawY();
       }},
      {always, [&] { headAfter = ShownAt(100); }},
  };
  RunSteps(900, steps);
  EXPECT_EQ(bodyBefore, u"bu01u0010a");
  EXPECT_TRUE(Near(clothesBefore, kWearOneColour)) << std::hex << clothesBefore;
  EXPECT_EQ(levelAfter, 1) << "level button 2 of wear 1";
  EXPECT_EQ(bodyAfter, u"bu01u1010a");
  EXPECT_TRUE(Near(clothesAfter, kWearOneUndressed)) << "the picture shows the new level " << std::hex << clothesAfter;
  EXPECT_TRUE(Near(headBefore, kSkin)) << std::hex << headBefore;
  EXPECT_EQ(viewAfter, 2);
  EXPECT_EQ(drawYAfter, -300) << "the hip view shows the bottom 600 of the 900 rows";
  EXPECT_TRUE(Near(headAfter, kWearOneUndressed)) << "the head has moved up out of the top rows " << std::hex << headAfter;
}

}  // namespace
