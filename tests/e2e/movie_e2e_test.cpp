// The sample game's opening movie on the headless display, decoded by FFmpeg and paced by the
// wall clock (no audio output): its frames are presented in order until its end and the game
// goes on to its title; a confirm click stops it; a missing or damaged movie is skipped with its
// log line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sound/null/null_sound.h"
#include "resources/resource_manager.h"
#include "platform/text/text.h"
#include "sample_story_fixture.h"
#include "support/movie_builder.h"

namespace {

class MovieRun : public e2e::SampleStoryTest {
 protected:
  void AddTheMovies() {
    SampleGame game;
    game.folder = dir.Path();
    ASSERT_TRUE(AddMovies(game));
    ResetResourceManagerForTesting();
  }
  // The opening movie's frames presented since the last call, by their number.
  void CollectMovieFrames() {
    for (; seenFrames < headless.display.presentCount; ++seenFrames) {
      const auto* kept = headless.display.Presented(seenFrames);
      if (!kept) continue;
      const auto& f = *kept;
      if (f.width != 160 || f.height != 120) {
        if (!movieFrames.empty()) ++framesAfterMovie;
        continue;
      }
      const uint32_t top = f.At(80, 10);
      movieFrames.push_back(testing_support::FrameOfColour((top >> 16) & 0xFF, (top >> 8) & 0xFF, top & 0xFF));
      // Turned top-down by the display: the blue band is at the bottom.
      bandAtBottom = (f.At(80, 115) & 0xFFu) > 200;
    }
  }
  std::u16string LogText() const {
    auto bytes = dir.ReadFile("gvxx.log");
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
  }
  // Runs the game from its start with the decoding thread given real time to keep up with the
  // clock; `at[pass]` runs before that very pass.
  void Play(int passes, std::map<int, std::function<void()>> at = {}) {
    for (int pass = 0; pass < passes; ++pass) {
      auto user = at.find(pass);
      std::function<void()> then = user == at.end() ? std::function<void()>() : user->second;
      at[pass] = [this, then] {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        CollectMovieFrames();
        if (then) then();
      };
    }
    RunRaw(passes, at);
    CollectMovieFrames();
    for (const auto& box : dialogs.dialogs.boxes) ADD_FAILURE() << platform::text::ToUtf8(box.text);
  }

  platform::sound::ScopedNullSound noAudio;
  std::size_t seenFrames = 0;
  std::vector<int> movieFrames;
  int framesAfterMovie = 0;
  bool bandAtBottom = false;
};

TEST_F(MovieRun, TheOpeningMoviePresentsItsFramesInOrderAndTheStoryGoesOnAfterIt) {
  AddTheMovies();
  Play(1500);
  std::vector<int> all;
  for (int i = 0; i < kSampleMovieFrames; ++i) all.push_back(i);
  EXPECT_EQ(movieFrames, all);
  EXPECT_TRUE(bandAtBottom);
  EXPECT_GT(framesAfterMovie, 0) << "the story is shown again";
  EXPECT_EQ(Mode(), e2e::kModeTitle) << "the title opens after it";
  EXPECT_EQ(LogText().find(u"指定された素材は登録されていません : op"), std::u16string::npos);
}

TEST_F(MovieRun, AConfirmClickStopsTheMovie) {
  AddTheMovies();
  int clickedAt = -1;
  std::map<int, std::function<void()>> at;
  for (int pass = 1; pass < 1500; ++pass) {
    at[pass] = [&, pass] {
      if (clickedAt < 0 && movieFrames.size() >= 2) {
        clickedAt = pass;
        MoveTo(400, 300);
        Click();
      }
    };
  }
  Play(1500, at);
  ASSERT_GT(clickedAt, 0);
  ASSERT_GE(movieFrames.size(), 2u);
  EXPECT_LT(movieFrames.back(), kSampleMovieFrames - 1) << "stopped before its end";
  EXPECT_GT(framesAfterMovie, 0);
}

TEST_F(MovieRun, AMissingOrDamagedMovieIsSkippedWithItsLogLine) {
  struct Case {
    bool damaged;
    std::u16string line;
  } cases[] = {{false, u"CResourceManager::Search : 指定された素材は登録されていません : op\n"},
               {true, u"CMovieObject::Open : 動画を再生できません : op\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damaged);
    if (c.damaged) {
      // The start of a real movie and then nothing but noise.
      auto bytes = testing_support::EncodeMovie(testing_support::CountingMovie(32, 24, 10, 2));
      bytes.resize(std::min<std::size_t>(bytes.size(), 40));
      for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<uint8_t>(i * 37));
      dir.WriteFile("movie/op.avi", bytes);
    }
    ResetResourceManagerForTesting();
    Play(300);
    EXPECT_TRUE(movieFrames.empty());
    EXPECT_NE(LogText().find(c.line), std::u16string::npos) << platform::text::ToUtf8(LogText());
    EXPECT_EQ(Mode(), e2e::kModeTitle) << "the title opens";
    TearDown();
    SetUp();
  }
}

}  // namespace
