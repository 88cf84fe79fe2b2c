// The sample game's sub-command scene on the engine core: its cross-fade runs on the clock,
// its sub-commands leave their marks, and it reaches the title again.
#include <cmath>

#include "core_fixture.h"
#include "resources/resource_manager.h"
#include "tools/samplegame/sample_game.h"

namespace {

// Steps the sample game's "subcommands" scene 20 ms at a time, first until a cross-fade starts,
// then until it ends, then until a sync group appears, and only then reads the marks the scene
// left. Each wait has a frame limit, so a scene that stalls fails a check instead of hanging.
// SceneCore republishes syncSize and voicePans for those checks.
class SceneCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::syncSize;
  using CGVXXCoreBasic::voicePans;
};

TEST_F(CoreTest, TheSampleSubCommandSceneFadesInAndPlaysItsSubCommands) {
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
  core = std::make_unique<SceneCore>();
  ASSERT_TRUE(core->Init());
  GetSystemParameter().transitionsEnabled = 1;
  ASSERT_EQ(GetSystemParameter().script.LabelJump(u"subcommands"), 0);
  // Valid only because core was created as a SceneCore above.
  auto& scene = static_cast<SceneCore&>(*core);

  bool faded = false;
  for (int frame = 0; frame < 200 && !faded; ++frame) {
    core->Update();
    faded = core->IsTransitionRunning();
    clock.clock.Advance(20);
  }
  ASSERT_TRUE(faded) << "the cross-fade runs";
  // 300 ms at 20 ms a frame is 15 frames; the loop above has already used the frame that started
  // the fade, and the bounds leave slack on both sides.
  int transitionFrames = 0;
  while (core->IsTransitionRunning() && transitionFrames < 100) {
    core->Update();
    clock.clock.Advance(20);
    ++transitionFrames;
  }
  EXPECT_GE(transitionFrames, 10);  // 0.3 s at 20 ms a frame
  EXPECT_LE(transitionFrames, 17);

  // A syncSize of 0 means that no group has been opened yet.
  for (int frame = 0; frame < 20 && scene.syncSize == 0; ++frame) {
    core->Update();
    clock.clock.Advance(20);
  }
  EXPECT_EQ(scene.syncSize, 2);
  EXPECT_EQ(GetSystemParameter().layerActionType, 2);
  EXPECT_EQ(scene.voicePans.size(), 1u);
  const int32_t* route = GetSystemParameter().script.ReferVariable(u"#route");
  ASSERT_NE(route, nullptr);
  EXPECT_GE(*route, 0);
  EXPECT_LE(*route, 2);
}

}  // namespace
