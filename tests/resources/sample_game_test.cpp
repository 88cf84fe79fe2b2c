// The sample game's graphics as the engine's scan sees them: each archive version is read, the
// alias resolves and the loose folder overrides its entry.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/resource_manager.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

TEST(SampleGameGraphics, ScanSeesEveryArchiveAndTheOverride) {
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddGraphicsArchives(game));
  CResourceManager manager;
  struct Case {
    const char16_t* name;
    const char16_t* path;
  };
  const Case cases[] = {
      {u"bg01", u"graphics_v1.gva"},
      {u"bg02", u"graphics\\bg\\bg02.bmp"},
      {u"ev01", u"graphics_v2.gva"},
      {u"bg_day", u"graphics_v1.gva"},
      {u"sample_event_picture_with_a_long_name", u"graphics_v3.gva"},
      {u"背景", u"graphics_v3.gva"},
  };
  for (const Case& c : cases) {
    const ArchiveEntry* e = manager.Search(kResourceGraphics, c.name);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->path, c.path);
    std::size_t size = 0;
    auto bytes = manager.GetImage(kResourceGraphics, c.name, &size);
    ASSERT_NE(bytes, nullptr);
    ASSERT_GE(size, 54u);
    EXPECT_EQ(std::memcmp(bytes.get(), "BM", 2), 0);
  }
  EXPECT_EQ(manager.Search(kResourceGraphics, u"bg_day")->offset, manager.Search(kResourceGraphics, u"bg01")->offset);
}
