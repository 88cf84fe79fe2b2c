// The sample game's scene pictures through the layer manager, drawn with the real blits.
#include <gtest/gtest.h>

#include <cstring>

#include "settings/play_flags.h"
#include "scene/button_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "scene_test_support.h"
#include "settings/configuration.h"
#include "tools/samplegame/sample_game.h"

namespace {

// Loads the sample game's pictures as three layers and compares what the layer list draws with
// what the surfaces' own blit draws. SetUp puts the pictures, configuration, game size and play
// flags in place before it creates the layers, and TearDown clears the configuration and flags,
// which live outside the fixture. Reference and Drawn each fill a blank 800 by 600 frame from the
// same layers, and Same compares two such frames byte for byte.
class SampleSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddScenePictures(game));
    ASSERT_TRUE(GetConfiguration().LoadFromBytes(game.config.Bytes()));
    // The rescan has to come after the pictures are added and before CreateLayer asks for them by
    // name.
    scene_testing::PrepareGame(800, 600);
    ResetPlayFlags();
    m.CreateLayer(1, u"bg_street", 0, 0, 0);
    m.CreateLayer(2, u"ev_meeting", 240, 180, 0);
    m.CreateLayer(160, u"btn_start", 320, 500, 0);
  }
  void TearDown() override {
    GetConfiguration().Clear();
    ResetPlayFlags();
  }
  // The layers drawn one by one with the surfaces' own blit: what the list must give.
  UDIB Reference(bool withEvent) {
    UDIB frame;
    EXPECT_TRUE(frame.Create(800, 600, 0));
    for (int i = 0; i < 3; ++i) {
      // Nodes count from 0 in list order, so i == 1 is ev_meeting, although its layer number is 2.
      if (i == 1 && !withEvent) continue;
      IGVXXObjectBasic* o = m.GetNode(i)->Basic();
      frame.Blt(-1, o->GetDrawX(), o->GetDrawY(), *o->GetImage(), nullptr, 0);
    }
    return frame;
  }
  UDIB Drawn() {
    UDIB frame;
    EXPECT_TRUE(frame.Create(800, 600, 0));
    UDIBNode::DrawList(m.GetSentinel(), frame, 0, 0);
    return frame;
  }
  static bool Same(const UDIB& a, const UDIB& b) {
    // The length comes from a alone, so both frames must have the same size and depth; here both
    // are created by the same call.
    return std::memcmp(a.pixels, b.pixels, a.header.biSizeImage) == 0;
  }

  testing_support::TempDir dir;
  CGVXXObjectManagerBasic m;
};

TEST_F(SampleSceneTest, BothPictureFormsAndTheButtonLoad) {
  ASSERT_EQ(m.CountLayers(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetNode(i)->state, 0) << i;
  EXPECT_EQ(m.GetNode(0)->Basic()->GetImage()->Width(), 800);
  auto* button = dynamic_cast<CButtonObject*>(m.GetNode(2)->object.get());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetValue(), 1);
  EXPECT_EQ(button->GetImage()->frameCount, 3u);
  // The button stands at (320, 500): the first point lies 10 pixels inside its corner, the second
  // 10 pixels above its top edge.
  EXPECT_TRUE(button->UpdateHover(330, 510));
  EXPECT_FALSE(button->UpdateHover(330, 490));
}

TEST_F(SampleSceneTest, TheListDrawsItsShownLayersInOrder) {
  EXPECT_TRUE(Same(Drawn(), Reference(true)));
  // The 1 is a node index, as in Reference, and not a layer number.
  m.SetLayerState(1, 0);
  EXPECT_TRUE(Same(Drawn(), Reference(false)));
}

TEST_F(SampleSceneTest, AThumbnailLightensWhereTheMaskSaysSo) {
  const UDIB plain = Reference(true);
  // Set after the plain frame is made; TearDown resets it for the next test.
  GetPlayFlags().current = kPlayThumbnail;
  const UDIB thumb = Drawn();
  // Mask pixel (32, 24) from the bottom covers the block at buffer row 300, column 400.
  const uint32_t before = plain.GetPixels32()[300 * 800 + 400];
  const uint32_t after = thumb.GetPixels32()[300 * 800 + 400];
  for (int shift : {0, 8, 16}) {
    // Each of the three low bytes gains 64 and stops at 255: 100 becomes 164, 200 becomes 255 and
    // not 264.
    const uint32_t want = std::min<uint32_t>(((before >> shift) & 0xFF) + 64, 255);
    EXPECT_EQ((after >> shift) & 0xFF, want);
  }
  EXPECT_EQ(thumb.GetPixels32()[10 * 800 + 10], plain.GetPixels32()[10 * 800 + 10]);
}

}  // namespace
