// The sample game's start-up files are read by the engine as they are written.
#include <gtest/gtest.h>

#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

TEST(SampleGame, StartupFilesLoad) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStartupAndSettings(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  // The configuration is shared by the whole process. With flag 0 the load empties it first, so
  // values left by earlier tests can't satisfy the checks below.
  GetConfiguration().SetMergeFlag(0);
  CSystemParameter params;
  ASSERT_TRUE(params.LoadStartupSettings(u""));
  EXPECT_EQ(params.title, u"GVXX サンプル");
  ASSERT_TRUE(params.LoadConfiguration());
  EXPECT_EQ(params.gameWidth, 800);
  EXPECT_EQ(params.gameHeight, 600);
  EXPECT_EQ(params.wearTable.size(), 2u);
  EXPECT_EQ(params.freeSightEnabled, 1);
  const ConfigSection* log = GetConfiguration().FindSection(u"log");
  EXPECT_EQ(std::u16string(ConfigSection::GetString(log, u"name")), u"gvxx.log");
  // The sample's settings are removed again, since later tests in this process would otherwise
  // find them.
  GetConfiguration().SetMergeFlag(0);
  GetConfiguration().Clear();
}
