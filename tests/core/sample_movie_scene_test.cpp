// The sample game's movie scene on the engine core: its movie layer, read from the movie archive
// and paced by the wall clock, is drawn frame after frame at its place, and the wait for idle
// layers ends only when the movie has played.
#include <chrono>
#include <thread>

#include "core_fixture.h"
#include "platform/sound/null/null_sound.h"
#include "resources/resource_manager.h"
#include "support/movie_builder.h"
#include "tools/samplegame/sample_game.h"
#include "ui/windows/message_window.h"

namespace {

class MovieSceneCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::layerManager;
};

TEST_F(CoreTest, TheSampleMovieLayerPlaysInOrderAndTheWaitEndsAfterIt) {
  platform::sound::ScopedNullSound noAudio;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(AddGraphicsArchives(game));
  ASSERT_TRUE(AddStory(game));
  ASSERT_TRUE(AddScenePictures(game));
  ASSERT_TRUE(AddWindows(game));
  ASSERT_TRUE(AddMovies(game));
  GetConfiguration().Clear();
  ASSERT_TRUE(GetConfiguration().LoadFromBytes(game.config.Bytes()));
  ResetResourceManagerForTesting();
  OpenWindow();
  core = std::make_unique<MovieSceneCore>();
  ASSERT_TRUE(core->Init());
  ASSERT_EQ(GetSystemParameter().script.LabelJump(u"movies"), 0);
  auto& scene = static_cast<MovieSceneCore&>(*core);

  std::vector<int> shown;
  std::size_t seen = 0;
  int framesAtMessage = -1;
  for (int pass = 0; pass < 3000 && framesAtMessage < 0; ++pass) {
    core->Update();
    clock.clock.Advance(2);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    for (; seen < headless.display.presentCount; ++seen) {
      const auto* kept = headless.display.Presented(seen);
      if (!kept || kept->width != 800) continue;
      const auto& f = *kept;
      // The layer's top-left corner is at (40, 30); its frames are 120 x 90.
      const uint32_t p = f.At(100, 50);
      const int n = testing_support::FrameOfColour((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (n >= 0 && (shown.empty() || shown.back() != n)) shown.push_back(n);
    }
    if (GetSystemParameter().coreMode == 1 || GetSystemParameter().coreMode == 2) {
      framesAtMessage = static_cast<int>(shown.size());
    }
  }
  std::vector<int> all;
  for (int i = 0; i < kSampleMovieFrames; ++i) all.push_back(i);
  EXPECT_EQ(shown, all);
  EXPECT_EQ(framesAtMessage, kSampleMovieFrames) << "the message comes after the whole movie";
  UDIBNode* layer = scene.layerManager.GetNode(0);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->type, 13);
  EXPECT_EQ(layer->state, 0);
  EXPECT_EQ(layer->object->GetX(), 40);
  EXPECT_FALSE(scene.layerManager.IsActionRunning());
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

}  // namespace
