// The full-screen movie on the core with the fake media backend: the frame update presents its
// frames and nothing else, a paint shows its last frame, its end lets the story go on, and a
// movie that is missing or cannot be made is reported where the player's log shows it.
#include "core_fixture.h"
#include "movie/movie.h"
#include "platform/media/fake/fake_media.h"
#include "resources/resource_manager.h"

namespace {

using platform::media::RowBytes24;

class MovieCore : public CGVXXCoreBasic {
 public:
  using CGVXXCoreBasic::IsMoviePlaying;
  bool failNew = false;

 protected:
  std::unique_ptr<CMovie> NewMovie() override { return failNew ? nullptr : CGVXXCoreBasic::NewMovie(); }
};

class CoreMovieTest : public CoreTest {
 protected:
  void Start() {
    dir.WriteFile("movie/op.avi", std::string("bytes"));
    ResetResourceManagerForTesting();
    platform::media::FakeMovie m;
    m.format = {4, 2, 24};
    for (uint8_t red : {10, 20, 30}) {
      std::vector<uint8_t> rows(static_cast<std::size_t>(RowBytes24(4)) * 2, 0);
      for (int i = 0; i < 4; ++i) rows[i * 3 + 2] = rows[RowBytes24(4) + i * 3 + 2] = red;
      m.frames.push_back(rows);
    }
    media.system.movie = m;
    WriteConfig();
    WriteLoopScript();
    OpenWindow();
    core = std::make_unique<MovieCore>();
    ASSERT_TRUE(core->Init());
  }
  MovieCore& Core() { return static_cast<MovieCore&>(*core); }
  // The red of the last presented frame's top-left pixel, and how many frames were presented.
  int LastRed() const { return headless.display.frames.empty() ? -1 : (headless.display.frames.back().At(0, 0) >> 16) & 0xFF; }

  platform::media::ScopedFakeMedia media;
};

TEST_F(CoreMovieTest, TheFrameUpdatePresentsTheMovieUntilItEndsAndAPaintShowsItsLastFrame) {
  Start();
  Core().PlayMovie(u"op");
  ASSERT_TRUE(Core().IsMoviePlaying());
  auto* graph = media.system.graph;
  ASSERT_NE(graph, nullptr);
  const std::size_t before = headless.display.presentCount;
  core->Update();
  EXPECT_EQ(headless.display.presentCount, before) << "nothing to show yet";
  std::vector<int> reds;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(graph->DeliverNext());
    core->Update();
    reds.push_back(LastRed());
  }
  EXPECT_EQ(reds, (std::vector<int>{10, 20}));
  EXPECT_EQ(headless.display.frames.back().width, 4) << "the movie's own frame, stretched by the window";
  core->Present(nullptr);
  EXPECT_EQ(LastRed(), 20) << "a paint shows the movie's last frame, not black";
  graph->Finish();
  core->Update();
  EXPECT_EQ(LastRed(), 30);
  EXPECT_FALSE(Core().IsMoviePlaying());
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreMovieTest, AMissingMovieIsSkippedWithTheResourceManagersLine) {
  Start();
  Core().PlayMovie(u"staffroll");
  EXPECT_FALSE(Core().IsMoviePlaying());
  EXPECT_TRUE(Logged(u"CResourceManager::Search : 指定された素材は登録されていません : staffroll\n"));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreMovieTest, AMovieThatCannotBeMadeIsReportedInABoxThatTheLogKeeps) {
  Start();
  Core().failNew = true;
  Core().PlayMovie(u"op");
  EXPECT_FALSE(Core().IsMoviePlaying());
  const std::u16string text = u"Movie Moduleが初期化出来ませんでした。\r\n動画は再生されません。";
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, text);
  EXPECT_TRUE(Logged(text));
}

}  // namespace
