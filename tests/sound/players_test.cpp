// The music and effect players and the system-sound bank on the capture backend, and their
// blocks of save\common.dat.
#include <gtest/gtest.h>

#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/system_sound_bank.h"
#include "sound_fixture.h"
#include "tools/samplegame/sample_game.h"

namespace {

using testing_support::OggTone;

// A missing buffer yields 1, which is above the highest valid volume of 0 and so cannot match an
// expected value.
int32_t BufferVolume(platform::sound::ISoundBuffer* b) {
  int32_t v = 1;
  if (b) b->GetVolume(&v);
  return v;
}

// The players and the bank are process-wide, so their state is reset both before and after each
// test. Otherwise a volume or a running track would carry over into the next one.
struct PlayersTest : SoundTest {
  void SetUp() override {
    SoundTest::SetUp();
    GetBgmPlayer().Stop();
    GetBgmPlayer().SetVolume(1.0f);
    GetBgmPlayer().SetAttenuation(1.0f);
    GetSePlayer().Init();
    GetSystemSoundBank().Clear();
  }
  void TearDown() override {
    // The players are stopped before the base fixture is torn down, the reverse of the order in
    // SetUp.
    GetBgmPlayer().Stop();
    GetSePlayer().Init();
    GetSystemSoundBank().Clear();
    SoundTest::TearDown();
  }
};

TEST_F(PlayersTest, MusicAlternatesTracksAndTheSameNameDoesNotRestart) {
  Put("bgm", "m01", OggTone(2, 44100, 3.0, 300));
  Put("bgm", "m02", OggTone(2, 44100, 3.0, 500));
  CBgmPlayer& bgm = GetBgmPlayer();
  EXPECT_FALSE(bgm.Play(nullptr, 0, true));
  EXPECT_FALSE(bgm.Play(u"missing", 0, true));
  EXPECT_FALSE(bgm.IsPlaying());
  ASSERT_TRUE(bgm.Play(u"m01", 0.0f, true));
  EXPECT_TRUE(bgm.IsPlaying());
  // The player is process-wide: which of its two tracks comes first depends on earlier plays.
  const int first = bgm.GetCurrent();
  EXPECT_EQ(bgm.Track(first).GetLoopCount(), -1);
  // The same music again: nothing restarts.
  capture.system.Pump(4410);
  uint32_t cursor = 0;
  bgm.Track(first).GetBuffer()->GetCurrentPosition(&cursor, nullptr);
  ASSERT_TRUE(bgm.Play(u"m01", 0.0f, true));
  uint32_t after = 0;
  bgm.Track(first).GetBuffer()->GetCurrentPosition(&after, nullptr);
  EXPECT_EQ(after, cursor);
  EXPECT_EQ(bgm.GetCurrent(), first);
  // A missing name leaves the music playing.
  EXPECT_FALSE(bgm.Play(u"missing", 0, true));
  EXPECT_TRUE(bgm.Track(first).IsPlaying());
  // A change without the loop flag takes the other track and stops the first.
  ASSERT_TRUE(bgm.Play(u"m02", 0.0f, false));
  // The track index is 0 or 1, so the exclusive or with 1 names the other track.
  EXPECT_EQ(bgm.GetCurrent(), first ^ 1);
  EXPECT_EQ(bgm.Track(first ^ 1).GetLoopCount(), 0);
  EXPECT_FALSE(bgm.Track(first).IsPlaying());
  EXPECT_TRUE(bgm.Track(first ^ 1).IsPlaying());
  // After a fade-out the same name starts again.
  bgm.FadeOut(0.0f);
  EXPECT_FALSE(bgm.IsPlaying());
  ASSERT_TRUE(bgm.Play(u"m02", 0.0f, true));
  // Even for the same name, a new start takes the other track, which brings the index back to the
  // first one.
  EXPECT_EQ(bgm.GetCurrent(), first);
  EXPECT_TRUE(bgm.IsPlaying());
}

TEST_F(PlayersTest, AttenuationLowersTheMusicWhileSetAndVolumesKeepIt) {
  Put("bgm", "m01", OggTone(2, 44100, 3.0));
  CBgmPlayer& bgm = GetBgmPlayer();
  ASSERT_TRUE(bgm.Play(u"m01", 0.0f, true));
  bgm.SetAttenuation(0.5f);
  // Setting the factor alone changes nothing audible; it counts only while SetAttenuated is on.
  EXPECT_EQ(BufferVolume(bgm.Track(bgm.GetCurrent()).GetBuffer()), 0);
  bgm.SetAttenuated(true);
  EXPECT_EQ(BufferVolume(bgm.Track(bgm.GetCurrent()).GetBuffer()), -602);
  bgm.SetVolume(0.5f);
  // The two factors multiply: 0.5 * 0.5 = 0.25, and 2000 * log10(0.25) is about -1204. Switching
  // the attenuation off leaves 0.5 alone, or -602.
  EXPECT_EQ(BufferVolume(bgm.Track(bgm.GetCurrent()).GetBuffer()), -1204);
  bgm.SetAttenuated(false);
  EXPECT_EQ(BufferVolume(bgm.Track(bgm.GetCurrent()).GetBuffer()), -602);
  // Values above 1 are limited to 1 and not refused.
  bgm.SetVolume(3.0f);
  EXPECT_EQ(bgm.GetVolume(), 1.0f);
}

TEST_F(PlayersTest, EffectsGoToTheirGroupAndStopRemovesTheFirstOfAName) {
  Put("se", "bell", OggTone(1, 22050, 6.0));  // longer than the ring: no pass ends unpumped
  Put("se", "rain", OggTone(1, 22050, 1.0));
  CSePlayer& se = GetSePlayer();
  EXPECT_FALSE(se.Play(u"missing", 0));
  ASSERT_TRUE(se.Play(u"bell", 0));
  // The loop count picks the group: 0 and 2 are finite and go to group 0, while -1 loops without
  // end and goes to group 1. A repeated name adds another entry and does not restart the first.
  ASSERT_TRUE(se.Play(u"bell", 2));
  ASSERT_TRUE(se.Play(u"rain", -1));
  ASSERT_EQ(se.Group(0)->entries.size(), 2u);
  ASSERT_EQ(se.Group(1)->entries.size(), 1u);
  EXPECT_EQ(se.Group(0)->entries[1].track->GetLoopCount(), 2);
  // The address identifies the survivor, since both entries carry the same name. After Stop it
  // must be the one left, now at index 0.
  CAudioTrack_OGG* second = se.Group(0)->entries[1].track.get();
  se.Stop(u"bell");
  ASSERT_EQ(se.Group(0)->entries.size(), 1u);
  EXPECT_EQ(se.Group(0)->entries[0].track.get(), second);
  ASSERT_TRUE(se.Play(u"rain", -1));
  // Two looping entries of the name exist here, and one call removes just one of them.
  se.Stop(u"rain");
  EXPECT_EQ(se.Group(1)->entries.size(), 1u);
  // Stopping by name takes a looping track of the name first, then a one-shot one.
  ASSERT_TRUE(se.Play(u"bell", -1));
  se.Stop(u"bell");
  EXPECT_EQ(se.Group(0)->entries.size(), 1u);
  EXPECT_EQ(se.Group(1)->entries.size(), 1u);
  se.Stop(u"bell");
  EXPECT_TRUE(se.Group(0)->entries.empty());
  ASSERT_TRUE(se.Play(u"bell", 0));
  // Clicking on empties the one-shot group only; the looping group goes with kind 3.
  se.StopGroup(kVolumeSe);
  EXPECT_TRUE(se.Group(0)->entries.empty());
  EXPECT_EQ(se.Group(1)->entries.size(), 1u);
  // A group volume also reaches entries that are already playing: 0.5 becomes -602 on the running
  // buffer.
  se.SetGroupVolume(kVolumeBgs, 0.5f);
  EXPECT_EQ(BufferVolume(se.Group(1)->entries[0].track->GetBuffer()), -602);
  se.StopGroup(kVolumeBgs);
  EXPECT_TRUE(se.Group(1)->entries.empty());
}

TEST_F(PlayersTest, TheBankPlaysEachSoundFromItsStartAndLetsDifferentOnesOverlap) {
  Put("se", "check", OggTone(2, 44100, 0.3, 800));
  Put("se", "done", OggTone(2, 44100, 0.3, 600));
  CSystemSoundBank& bank = GetSystemSoundBank();
  EXPECT_FALSE(bank.Play(u"check"));  // not loaded
  ASSERT_TRUE(bank.Load(u"check"));
  CAudioTrackStatic_OGG* check = bank.Find(u"check");
  // A second Load of a name returns false but keeps the loaded track, so the pointer taken above
  // stays the same.
  EXPECT_FALSE(bank.Load(u"check"));
  EXPECT_EQ(bank.Find(u"check"), check);
  EXPECT_FALSE(bank.Load(u"cancel"));  // no such file
  ASSERT_TRUE(bank.Load(u"done"));
  bank.SetVolume(0.5f);
  ASSERT_TRUE(bank.Play(u"check"));
  EXPECT_EQ(BufferVolume(check->GetBuffer()), -602);
  // Moves the cursor off the start, so the zero below can only come from Play rewinding the sound.
  capture.system.Pump(4000);
  ASSERT_TRUE(bank.Play(u"check"));
  uint32_t cursor = 1;
  check->GetBuffer()->GetCurrentPosition(&cursor, nullptr);
  EXPECT_EQ(cursor, 0u);
  capture.system.Pump(100);
  ASSERT_TRUE(bank.Play(u"done"));
  uint32_t status = 0;
  check->GetBuffer()->GetStatus(&status);
  // The sound lasts about 13230 frames and has run only 100 since its restart, so it would be
  // stopped here only if playing the other one had cut it off.
  EXPECT_TRUE(status & platform::sound::kStatusPlaying);
  bank.Find(u"done")->GetBuffer()->GetStatus(&status);
  EXPECT_TRUE(status & platform::sound::kStatusPlaying);
  bank.Clear();
  // Clear drops the loaded sounds and also puts the volume back from 0.5 to 1.
  EXPECT_EQ(bank.GetVolume(), 1.0f);
  EXPECT_EQ(bank.Find(u"check"), nullptr);
}

TEST_F(PlayersTest, WithoutADeviceNothingLoadsOrPlays) {
  Put("bgm", "m01", OggTone(2, 44100, 1.0));
  Put("se", "check", OggTone(2, 44100, 0.3));
  // The files exist before the device goes, so the refusals below come from the missing device and
  // not from a failed lookup.
  GetSoundDevice().Destroy();
  EXPECT_FALSE(GetBgmPlayer().Play(u"m01", 0, true));
  EXPECT_FALSE(GetSePlayer().Play(u"check", 0));
  EXPECT_FALSE(GetSystemSoundBank().Load(u"check"));
  EXPECT_FALSE(GetSystemSoundBank().Play(u"check"));
}

TEST_F(PlayersTest, VolumeBlocksRoundTripAndAShortBlockChangesNothing) {
  GetBgmPlayer().SetVolume(0.3f);
  GetBgmPlayer().SetAttenuation(0.7f);
  GetSePlayer().SetGroupVolume(kVolumeSe, 0.3f);
  GetSePlayer().SetGroupVolume(kVolumeBgs, 0.7f);
  std::vector<uint8_t> block;
  GetBgmPlayer().Save(block);
  // Save appends to the block. Each player writes two four-byte values, 16 bytes together, and
  // loading has to follow the same order.
  GetSePlayer().Save(block);
  ASSERT_EQ(block.size(), 16u);
  // Moves the values away from the saved ones, so the checks after Load cannot pass on what was
  // still set.
  GetBgmPlayer().SetVolume(1.0f);
  GetBgmPlayer().SetAttenuation(1.0f);
  GetSePlayer().Init();
  const uint8_t* p = block.data();
  const uint8_t* end = block.data() + block.size();
  // Load moves p past what it read, so the effect player starts where the music player ended and p
  // finishes at the end of the block.
  ASSERT_TRUE(GetBgmPlayer().Load(p, end));
  ASSERT_TRUE(GetSePlayer().Load(p, end));
  EXPECT_EQ(p, end);
  EXPECT_EQ(GetBgmPlayer().GetVolume(), 0.3f);
  EXPECT_EQ(GetBgmPlayer().GetAttenuation(), 0.7f);
  EXPECT_EQ(GetSePlayer().GetGroupVolume(0), 0.3f);
  EXPECT_EQ(GetSePlayer().GetGroupVolume(1), 0.7f);
  const uint8_t* q = block.data();
  // Seven bytes are one short of the eight this player needs. The load must fail without moving
  // the pointer or changing the volume of the looping group.
  EXPECT_FALSE(GetSePlayer().Load(q, block.data() + 7));
  EXPECT_EQ(q, block.data());
  EXPECT_EQ(GetSePlayer().GetGroupVolume(1), 0.7f);
}

}  // namespace

namespace {

// The sample game's sounds, read through its archive and folders, play in every player.
TEST_F(PlayersTest, TheSampleGameSoundsPlay) {
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddSounds(game));
  // The resource manager is reset after the files are added, so that the lookups below work from
  // the sample game's folder as it is now.
  ResetResourceManagerForTesting();
  ASSERT_TRUE(GetBgmPlayer().Play(u"bgm01", 0.0f, true));
  EXPECT_TRUE(GetBgmPlayer().IsPlaying());
  EXPECT_NEAR(GetBgmPlayer().Track(GetBgmPlayer().GetCurrent()).GetDuration(), 4.0f, 0.01f);
  ASSERT_TRUE(GetSePlayer().Play(u"se01", 0));
  for (const char16_t* name : {u"done", u"cancel", u"check"}) EXPECT_TRUE(GetSystemSoundBank().Load(name));
  EXPECT_TRUE(GetSystemSoundBank().Play(u"done"));
  capture.system.ClearRecorded();
  // The condition is never true, so this pumps for the whole time limit and records what the
  // players mix together.
  PumpUntil([] { return false; }, 1.0);
  EXPECT_GT(Peak(), 3000);
}

}  // namespace
