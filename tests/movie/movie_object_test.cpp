// The movie layer and the full-screen movie on the fake media backend: how a movie resource is
// found and read, what a missing or unplayable movie leaves behind, the end of playback, the
// volume, where the layer draws, and what the full-screen movie presents and when.
#include <gtest/gtest.h>

#include "diagnostics/log_file.h"
#include "movie/movie.h"
#include "platform/media/fake/fake_media.h"
#include "resources/resource_manager.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/sound_device.h"
#include "support/gva_builder.h"
#include "support/movie_builder.h"
#include "support/temp_dir.h"

namespace {

using platform::media::FakeMovie;
using platform::media::RowBytes24;

// A movie of frames of one colour each (blue, green, red), stored bottom-up.
FakeMovie Solid(int width, int height, const std::vector<uint32_t>& colours, bool sound = false) {
  FakeMovie m;
  m.format = {width, height, 24};
  m.hasAudio = sound;
  for (uint32_t c : colours) {
    // Rows lie RowBytes24(width) bytes apart, not width * 3, so any padding at the end of a row
    // stays zero and each pixel is addressed through that stride.
    std::vector<uint8_t> rows(static_cast<std::size_t>(RowBytes24(width)) * height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint8_t* p = &rows[static_cast<std::size_t>(y) * RowBytes24(width) + x * 3];
        // A colour is written as 0xRRGGBB and stored blue first: 0x102030 becomes the bytes 30 20
        // 10. The tests can therefore compare it directly with the low 24 bits of a converted
        // 32-bit pixel.
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = (c >> 16) & 0xFF;
      }
    }
    m.frames.push_back(std::move(rows));
  }
  return m;
}

// Each test starts with one loose movie, an archive of two entries, full volumes and a fake movie
// of four frames. Tests that need another movie or a refusal change media.system before they call
// Open, since the graph is made there.
class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("movie/op.avi", std::string("loose movie bytes"));
    auto archive = testing_support::BuildArchive(3, {{"lay.avi", "the entry's own bytes", {}}, {"x.avi", "other", {}}});
    dir.WriteFile("movie.gva", archive);
    // The reset comes after both files are in place, so the first lookup of a test already finds
    // them. The manager is shared between tests and would otherwise carry its state from one to
    // the next.
    ResetResourceManagerForTesting();
    GetLog().Open(u"movie.log");
    GetLog().SetLevel(kLogDebug);
    GetBgmPlayer().SetVolume(1.0f);
    GetSoundDevice().SetMasterVolume(1.0f);
    GetSystemParameter().gameWidth = 100;
    GetSystemParameter().gameHeight = 60;
    GetSystemParameter().ResetDirtyRect();
    // The fake plays these frames whatever bytes the resource holds, which is why plain text can
    // stand in op.avi. Four pixels take 12 bytes, so these rows have no padding.
    media.system.movie = Solid(4, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0});
  }
  void TearDown() override {
    // The log file lies in the temporary directory. It is closed here because dir is destroyed
    // only after TearDown.
    GetLog().Close();
    ResetResourceManagerForTesting();
    GetBgmPlayer().SetVolume(1.0f);
  }
  std::u16string Log() const {
    const std::vector<uint8_t> bytes = dir.ReadFile("movie.log");
    std::u16string text;
    // The log is read as UTF-16 with the low byte first. The bound i + 1 skips an odd last byte
    // instead of reading past the end.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    return text;
  }
  bool Logged(std::u16string_view line) const { return Log().find(line) != std::u16string::npos; }

  testing_support::TempDir dir;
  platform::media::ScopedFakeMedia media;
};

// Both a null name and an unregistered one fail before the media framework is reached, so the
// count of opens stays at 0.
TEST_F(MovieTest, AMissingMovieWritesTheResourceManagersLineAndMakesNoGraph) {
  CMovieObject layer;
  EXPECT_FALSE(layer.Open(nullptr));
  EXPECT_FALSE(layer.Open(u"nothing"));
  EXPECT_TRUE(Logged(u"CResourceManager::Search : 指定された素材は登録されていません : nothing\n"));
  EXPECT_EQ(media.system.opens, 0);
  EXPECT_FALSE(layer.IsPlaying());
  EXPECT_FALSE(layer.IsBusy()) << "a movie that never opened cannot hold up a wait for idle layers";
}

TEST_F(MovieTest, LooseFilesAndArchiveEntriesReachTheFrameworkAsTheirOwnBytes) {
  CMovieObject layer;
  ASSERT_TRUE(layer.Open(u"op"));
  EXPECT_EQ(std::string(media.system.sourceBytes.begin(), media.system.sourceBytes.end()), "loose movie bytes");
  // The second Open is made without a Close in between: a layer that already holds a movie takes
  // the new one. The bytes must be those of the entry alone, not of the archive or of its
  // neighbour x.avi.
  ASSERT_TRUE(layer.Open(u"lay"));
  EXPECT_EQ(std::string(media.system.sourceBytes.begin(), media.system.sourceBytes.end()), "the entry's own bytes");
  EXPECT_EQ(media.system.opens, 2);
}

// Here the resource is found but the framework refuses it, so the line comes from the layer and
// not from the resource manager. The layer is left without a size, and Draw leaves the target's
// fill colour untouched.
TEST_F(MovieTest, AMovieThatCannotBePlayedIsLoggedAndIsNotBusy) {
  media.system.playable = false;
  CMovieObject layer;
  EXPECT_FALSE(layer.Open(u"op"));
  EXPECT_TRUE(Logged(u"CMovieObject::Open : 動画を再生できません : op\n"));
  EXPECT_FALSE(layer.IsBusy());
  EXPECT_EQ(layer.GetWidth(), 0);
  UDIB target;
  ASSERT_TRUE(target.Create(8, 8, 0x11223344));
  layer.Draw(target, 0, 0);
  EXPECT_EQ(target.GetPixels32()[0], 0x11223344u);
}

TEST_F(MovieTest, TheMovieRunsOnOpenAndPlaysUntilAnUpdateSeesItsEnd) {
  CMovieObject layer;
  ASSERT_TRUE(layer.Open(u"op"));
  auto* graph = media.system.graph;
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->running);
  // Finish ends playback on the graph's side only. The layer still reports that it is playing
  // until Update or IsBusy looks at the graph.
  graph->Finish();
  EXPECT_TRUE(layer.IsPlaying()) << "until an update has taken the end";
  bool changed = false;
  layer.Update(&changed);
  EXPECT_FALSE(layer.IsPlaying());
  EXPECT_TRUE(changed) << "the last frame is drawn";

  // A hidden layer is not updated by the layer list: the question whether it is busy takes it.
  ASSERT_TRUE(layer.Open(u"op"));
  // The second Open made a new graph, so it is fetched from media.system again; the pointer taken
  // above belongs to the first one.
  media.system.graph->Finish();
  EXPECT_FALSE(layer.IsBusy());
  layer.Close();
  EXPECT_EQ(media.system.graph, nullptr) << "the graph goes with Close";
}

TEST_F(MovieTest, TheSoundTakesTheMusicVolumeTimesTheMasterVolume) {
  struct Case {
    float music, master;
    int32_t expected;
  } cases[] = {{0.0f, 1.0f, -10000}, {1.0f, 1.0f, 0}, {0.5f, 1.0f, -602}, {1.0f, 0.5f, -602}, {0.1f, 0.1f, -4000},
               {1.0f, 0.0f, -10000}};
  // The fixture's movie has no sound, so this must be set before Open for the graph to receive a
  // volume.
  media.system.movie.hasAudio = true;
  for (const Case& c : cases) {
    GetBgmPlayer().SetVolume(c.music);
    GetSoundDevice().SetMasterVolume(c.master);
    CMovieObject layer;
    ASSERT_TRUE(layer.Open(u"op"));
    // Open itself sets the volume, exactly once; the test makes no call to SetVolume here.
    ASSERT_EQ(media.system.graph->volumes.size(), 1u);
    EXPECT_NEAR(media.system.graph->volumes[0], c.expected, 1) << c.music << " " << c.master;
  }
  media.system.movie.hasAudio = false;
  CMovieObject silent;
  ASSERT_TRUE(silent.Open(u"op"));
  // Without sound SetVolume still returns 0, but nothing reaches the graph.
  EXPECT_EQ(silent.SetVolume(0.5f), 0);
  EXPECT_TRUE(media.system.graph->volumes.empty());
}

TEST_F(MovieTest, TheLayerDrawsItsNewestFrameAtItsPositionOnceAndMarksItDirty) {
  CMovieObject layer;
  ASSERT_TRUE(layer.Open(u"op"));
  layer.SetPosition(3, 1);
  EXPECT_EQ(layer.GetWidth(), 4);
  EXPECT_EQ(layer.GetHeight(), 2);
  bool changed = false;
  layer.Update(&changed);
  EXPECT_FALSE(changed) << "no frame yet";
  ASSERT_TRUE(media.system.graph->DeliverNext());
  // Clearing the rectangle here makes sure that what is checked below comes from the next Update
  // alone: 3 + 4 = 7 on the right and 1 + 2 = 3 at the bottom.
  GetSystemParameter().ResetDirtyRect();
  layer.Update(&changed);
  EXPECT_TRUE(changed);
  const auto& d = GetSystemParameter().dirtyRect;
  EXPECT_EQ(d.left, 3);
  EXPECT_EQ(d.top, 1);
  EXPECT_EQ(d.right, 7);
  EXPECT_EQ(d.bottom, 3);

  UDIB target;
  ASSERT_TRUE(target.Create(12, 6, 0));
  // This overload draws into the target, while the one taking a bool only fetches the newest frame
  // and reports a change.
  layer.Update(target);
  // Top-down (3, 1) is stored row 6 - 1 - 1 = 4 of the bottom-up surface.
  auto at = [&](int x, int y) { return target.GetPixels32()[(5 - y) * 12 + x] & 0xFFFFFFu; };
  EXPECT_EQ(at(3, 1), 0x102030u);
  EXPECT_EQ(at(6, 2), 0x102030u);
  // With the offset applied twice the picture would start at (6, 2) and cover (7, 3), so this
  // pixel tells the two cases apart.
  EXPECT_EQ(at(7, 3), 0u) << "drawn at the offset once, not twice";
  EXPECT_EQ(at(2, 1), 0u);
}

TEST_F(MovieTest, TheFullScreenMovieIsPresentedOnTheMainThreadFromItsNewestFrame) {
  std::vector<uint32_t> presented;
  // The callback notes the first stored pixel of each presented frame; as every frame has one
  // colour, that identifies the frame.
  CMovie movie([&](const UDIB& frame) { presented.push_back(frame.GetPixels32()[0]); });
  ASSERT_TRUE(movie.Open(u"op"));
  auto* graph = media.system.graph;
  UDIB frameSurface;
  movie.Draw();
  movie.Update(frameSurface);
  EXPECT_TRUE(presented.empty()) << "no black picture before the first frame";
  ASSERT_TRUE(graph->DeliverNext());
  EXPECT_TRUE(presented.empty()) << "never from the graph's thread";
  movie.Update(frameSurface);
  // Two frames arrive between updates. The first, 0x405060, is overtaken and must never be
  // presented, and the second Update below finds nothing new.
  ASSERT_TRUE(graph->DeliverNext());
  ASSERT_TRUE(graph->DeliverNext());
  movie.Update(frameSurface);
  movie.Update(frameSurface);
  EXPECT_EQ(presented, (std::vector<uint32_t>{0xFF102030u, 0xFF708090u})) << "the newest frame, once";
  movie.Draw();
  EXPECT_EQ(presented.back(), 0xFF708090u) << "a repaint shows the last frame again";
  graph->Finish();
  EXPECT_TRUE(movie.IsPlaying());
  // One Update does both: it presents the final frame first and then takes the end, so the last
  // picture is not lost.
  movie.Update(frameSurface);
  EXPECT_EQ(presented.back(), 0xFFA0B0C0u) << "the last frame before the end";
  EXPECT_FALSE(movie.IsPlaying());
}

}  // namespace

namespace {

// On FFmpeg: a movie stored in an archive behind another entry plays its own bytes.
TEST(MovieOnFfmpeg, AMovieInsideAnArchivePlaysFromItsEntry) {
  // No fake backend is installed here, so the encoded bytes are really decoded.
  testing_support::TempDir dir;
  auto bytes = testing_support::EncodeMovie(testing_support::CountingMovie(32, 24, 10, 3));
  ASSERT_FALSE(bytes.empty());
  auto movie = std::string(bytes.begin(), bytes.end());
  // The 5000 bytes of filler in front move b.avi away from the start of the archive, so a reader
  // that ignored the entry's offset would meet the filler instead of a movie.
  dir.WriteFile("movie.gva", testing_support::BuildArchive(3, {{"a.avi", std::string(5000, 'x'), {}}, {"b.avi", movie, {}}}));
  ResetResourceManagerForTesting();
  CMovieObject layer;
  ASSERT_TRUE(layer.Open(u"b"));
  EXPECT_EQ(layer.GetWidth(), 32);
  UDIB target;
  ASSERT_TRUE(target.Create(32, 24, 0));
  // Draw follows Open without an Update, so frame 0 must be available by then.
  layer.Draw(target, 0, 0);
  // The surface is bottom-up: stored row 23 of 24 is the top of the picture, and 16 is its middle
  // column.
  const uint32_t top = target.GetPixels32()[23 * 32 + 16];
  EXPECT_EQ(testing_support::FrameOfColour((top >> 16) & 0xFF, (top >> 8) & 0xFF, top & 0xFF), 0) << std::hex << top;
  EXPECT_FALSE(layer.Open(u"a")) << "the other entry is no movie";
  ResetResourceManagerForTesting();
}

}  // namespace
