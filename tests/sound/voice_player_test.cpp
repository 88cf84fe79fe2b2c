// The voice player: the character table, muting of a character's background voice while it
// speaks, music ducking, masks, replays and the voice block of save\common.dat.
#include <gtest/gtest.h>

#include <chrono>

#include "diagnostics/log_file.h"
#include "sound/bgm_player.h"
#include "sound/voice_player.h"
#include "sound_fixture.h"
#include "tools/samplegame/sample_game.h"

namespace {

using testing_support::OggTone;

// Runs the shared voice player against the capture device and checks channel state, buffer volumes
// and music ducking. SetUp loads a two-character table, calls Init and writes four short tones.
// The tests then start voices by name, and PumpUntil moves playback on until they end. Ducking is
// checked after a call to UpdateBgmAttenuation, which plays the part of a frame. The player and
// the music player are shared objects, so TearDown undoes what a test left in them. BufferVolume
// reads hundredths of a decibel, 0 down to -10000, and gives 1, outside that range, when there is
// no track or buffer.
int32_t BufferVolume(const CAudioTrack_OGG* t) {
  int32_t v = 1;
  if (t && t->GetBuffer()) t->GetBuffer()->GetVolume(&v);
  return v;
}

// The first character goes in the low 16 bits and the second in the high 16, so Key(u'a', u'k') is
// 0x006B0061.
constexpr uint32_t Key(char16_t a, char16_t b) { return static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 16); }

struct VoiceTest : SoundTest {
  // The base SetUp clears the configuration, so the settings are loaded after it, and Init runs
  // once they are in place because it builds the character table from them.
  void SetUp() override {
    SoundTest::SetUp();
    // The table mixes a hexadecimal and a decimal mask on purpose, and gives ak a bgv of 0 to
    // exercise the default. The "voice ex" lines serve characters outside the table; their mask of
    // 0 keeps those from starting.
    GetConfiguration().LoadFromBytes(
        "[config screen]\r\n"
        "voice01 = ak\r\nvoice01 mask = 0x1\r\nvoice01 voice = 0.5\r\nvoice01 bgv = 0\r\n"
        "voice02 = mi\r\nvoice02 mask = 2\r\nvoice02 voice = 1\r\nvoice02 bgv = 0.5\r\n"
        // Companions named after the character are not the table's: they are ignored.
        "mi mask = 4\r\nmi voice = 0.125\r\n"
        "voice ex mask = 0\r\nvoice ex voice = 0.25\r\n");
    GetBgmPlayer().Stop();
    GetBgmPlayer().SetVolume(1.0f);
    GetBgmPlayer().SetAttenuation(0.5f);
    GetVoicePlayer().Init();
    // The lengths matter to the tests: 0.4 s is compared with the reported voice length, and the
    // 2.5 s background voice outlasts the voice spoken over it. No table entry matches zz.
    Put("voice", "ak0001", OggTone(1, 22050, 0.4));
    Put("voice", "ak_bgv", OggTone(1, 22050, 2.5));
    Put("voice", "mi0001", OggTone(1, 22050, 0.6));
    Put("voice", "zz0001", OggTone(1, 22050, 0.4));
  }
  // The voice channels and the music are let go before the base TearDown destroys the sound
  // device. Attenuation goes back to 1 so that the 0.5 set here does not reach later tests.
  void TearDown() override {
    GetVoicePlayer().Clear();
    GetBgmPlayer().Stop();
    GetBgmPlayer().SetAttenuation(1.0f);
    GetConfiguration().Clear();
    SoundTest::TearDown();
  }
};

TEST_F(VoiceTest, TheTableComesFromTheSettingsWithItsDefaults) {
  const auto& table = GetVoicePlayer().Characters();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].key, Key(u'a', u'k'));
  EXPECT_EQ(table[0].mask, 1u);
  EXPECT_EQ(table[0].voice, 0.5f);
  EXPECT_EQ(table[0].bgv, 1.0f);  // 0 or less reads as 1
  EXPECT_EQ(table[1].mask, 2u);
  EXPECT_EQ(table[1].voice, 1.0f);
  EXPECT_EQ(table[1].bgv, 0.5f);
  // zz has no entry, so it gets the "voice ex" value of 0.25. No bgv is set there, which gives the
  // default of 1.
  EXPECT_EQ(GetVoicePlayer().GetCharacterVolume(Key(u'z', u'z'), kVolumeVoice), 0.25f);
  EXPECT_EQ(GetVoicePlayer().GetCharacterVolume(Key(u'z', u'z'), kVolumeBgv), 1.0f);
  EXPECT_EQ(VoiceKeyOf(u"ak0001"), Key(u'a', u'k'));
}

TEST_F(VoiceTest, AVoiceMutesItsCharactersBgvAndTheNextFrameAfterItRestoresIt) {
  CVoicePlayer& voice = GetVoicePlayer();
  ASSERT_EQ(voice.Play(kVolumeBgv, u"ak_bgv", false, false), Key(u'a', u'k'));
  const VoiceChannel* ch = voice.FindChannel(Key(u'a', u'k'));
  ASSERT_NE(ch, nullptr);
  // Full volume: ak's bgv of 0 was read as 1, and a factor of 1 is 0 dB.
  EXPECT_EQ(BufferVolume(ch->bgv.track.get()), 0);
  EXPECT_EQ(ch->bgv.track->GetLoopCount(), -1);
  ASSERT_EQ(voice.Play(kVolumeVoice, u"ak0001", false, false), Key(u'a', u'k'));
  EXPECT_TRUE(ch->bgvMuted);
  // The background voice is silenced through its buffer volume, -10000 being DirectSound's
  // minimum, and is not stopped. It can therefore come back by a volume change alone.
  EXPECT_EQ(BufferVolume(ch->bgv.track.get()), -10000);
  // ak's voice factor is 0.5, and 20 * log10(0.5) is -6.02 dB, which is -602 in hundredths.
  EXPECT_EQ(BufferVolume(ch->voice.track.get()), -602);
  EXPECT_TRUE(voice.IsAnyVoicePlaying());
  EXPECT_NEAR(voice.GetLongestVoiceLength(), 0.4f, 0.001f);
  voice.UpdateBgmAttenuation();
  EXPECT_TRUE(GetBgmPlayer().IsAttenuated());
  ASSERT_TRUE(PumpUntil([&] { return !voice.IsVoicePlaying(Key(u'a', u'k')); }, 5.0));
  // This one call, made after the voice has ended, has to leave both the background voice audible
  // and the music at its normal level.
  voice.UpdateBgmAttenuation();
  EXPECT_FALSE(ch->bgvMuted);
  EXPECT_EQ(BufferVolume(ch->bgv.track.get()), 0);
  EXPECT_FALSE(GetBgmPlayer().IsAttenuated());
  // With keepBgv the background voice stays audible.
  ASSERT_NE(voice.Play(kVolumeVoice, u"ak0001", true, false), 0u);
  EXPECT_FALSE(ch->bgvMuted);
  EXPECT_EQ(BufferVolume(ch->bgv.track.get()), 0);
}

// With the extra mask at 0 no enabled bit can match, so Play returns 0 although the channel and
// its track exist. A return of 0 therefore does not mean that nothing was loaded.
TEST_F(VoiceTest, CharactersOutsideTheTableUseTheExtraMaskAndNeverStartWithMaskZero) {
  CVoicePlayer& voice = GetVoicePlayer();
  EXPECT_EQ(voice.Play(kVolumeVoice, u"zz0001", false, false), 0u);
  const VoiceChannel* ch = voice.FindChannel(Key(u'z', u'z'));
  ASSERT_NE(ch, nullptr);
  ASSERT_NE(ch->voice.track, nullptr);  // loaded, not started
  EXPECT_FALSE(ch->voice.track->IsPlaying());
  // The extra voice factor of 0.25 is -12.04 dB. The volume is set even though the track was not
  // started.
  EXPECT_EQ(BufferVolume(ch->voice.track.get()), -1204);
  // A voice that is loaded but not playing does not count towards the longest length.
  EXPECT_EQ(voice.GetLongestVoiceLength(), 0.0f);
  EXPECT_EQ(voice.Play(kVolumeVoice, u"zz9999", false, false), 0u);
  EXPECT_EQ(voice.Play(kVolumeVoice, nullptr, false, false), 0u);
}

TEST_F(VoiceTest, TogglingACharacterStopsItAndTurningItOnRestartsTheVoice) {
  CVoicePlayer& voice = GetVoicePlayer();
  ASSERT_NE(voice.Play(kVolumeBgv, u"ak_bgv", false, false), 0u);
  ASSERT_NE(voice.Play(kVolumeVoice, u"ak0001", false, false), 0u);
  const VoiceChannel* ch = voice.FindChannel(Key(u'a', u'k'));
  // Index 0 flips bit 0, the bit in ak's mask of 1, so the enabled mask goes from 0xFFFFFFFF to
  // 0xFFFFFFFE and both of ak's tracks stop.
  voice.ToggleCharacter(0);
  EXPECT_EQ(voice.GetEnabledMask(), 0xFFFFFFFEu);
  EXPECT_FALSE(ch->voice.track->IsPlaying());
  EXPECT_FALSE(ch->bgv.track->IsPlaying());
  EXPECT_EQ(voice.Play(kVolumeVoice, u"ak0001", false, false), 0u);  // disabled: loaded only
  EXPECT_FALSE(ch->voice.track->IsPlaying());
  voice.ToggleCharacter(32);  // the bit is taken modulo 32
  EXPECT_EQ(voice.GetEnabledMask(), 0xFFFFFFFFu);
  EXPECT_TRUE(ch->voice.track->IsPlaying());
  EXPECT_TRUE(ch->bgv.track->IsPlaying());
  // The voice and the background voice restart together, so the mute has to be in force again as
  // well.
  EXPECT_TRUE(ch->bgvMuted);
}

// A file that cannot be opened fails the play at once with a log line, also on a channel whose
// track already has a buffer from an earlier voice.
TEST_F(VoiceTest, AVoiceOrBgvThatCannotBeOpenedFailsAtOnce) {
  CVoicePlayer& voice = GetVoicePlayer();
  // The file exists under a name the resource manager can find, but 3000 bytes of 7 lack the
  // "OggS" mark an Ogg stream starts with. The failure thus comes from opening it, not from
  // looking it up.
  Put("voice", "ak_junk", std::vector<uint8_t>(3000, 7));
  ASSERT_NE(voice.Play(kVolumeBgv, u"ak_bgv", false, false), 0u);
  ASSERT_NE(voice.Play(kVolumeVoice, u"ak0001", false, false), 0u);
  // The log is opened after the two good plays and lowered to warnings, so it covers just the
  // failing ones. It is closed below before its text is read back.
  GetLog().Open(u"voice.log");
  GetLog().SetLevel(kLogWarning);
  const auto start = std::chrono::steady_clock::now();
  for (int kind : {kVolumeVoice, kVolumeBgv}) {
    EXPECT_EQ(voice.Play(kind, u"ak_junk", false, false), 0u) << kind;
  }
  const auto took = std::chrono::steady_clock::now() - start;
  GetLog().Close();
  GetLog().SetLevel(kLogCritical);
  // The limit covers both failing plays together and would catch a player that waits for sound
  // data that never arrives.
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  const VoiceChannel* ch = voice.FindChannel(Key(u'a', u'k'));
  // A failed play leaves no name behind, neither its own nor that of the voice that was playing
  // before it.
  EXPECT_TRUE(ch->voice.name.empty());
  EXPECT_TRUE(ch->bgv.name.empty());
  EXPECT_EQ(voice.GetLongestVoiceLength(), 0.0f);
  EXPECT_NE(ReadLog("voice.log").find(u"CVoicePlayer::PlayOnChannel : 音声が開けません : ak_junk\n"),
            std::u16string::npos);
  // The channel still speaks the next voice that opens.
  EXPECT_NE(voice.Play(kVolumeVoice, u"ak0001", false, false), 0u);
  EXPECT_TRUE(ch->voice.track->IsPlaying());
}

TEST_F(VoiceTest, StopKindWithKeepLetsTheVoiceEndButItIsNoLongerReplayed) {
  CVoicePlayer& voice = GetVoicePlayer();
  ASSERT_NE(voice.Play(kVolumeVoice, u"mi0001", false, false), 0u);
  const VoiceChannel* ch = voice.FindChannel(Key(u'm', u'i'));
  // Keeping means that only the name is dropped: the track plays on to its end, but Replay has no
  // name left to start from.
  voice.StopKind(kVolumeVoice, true);
  ASSERT_NE(ch->voice.track, nullptr);
  EXPECT_TRUE(ch->voice.name.empty());
  EXPECT_TRUE(ch->voice.track->IsPlaying());
  ASSERT_TRUE(PumpUntil([&] { return !ch->voice.track->IsPlaying(); }, 5.0));
  // With the name gone, Replay reports false and also releases the finished track, as the next
  // check shows.
  EXPECT_FALSE(voice.Replay());
  EXPECT_EQ(ch->voice.track, nullptr);
  // A named voice that ended is replayed from its start.
  ASSERT_NE(voice.Play(kVolumeVoice, u"mi0001", false, false), 0u);
  ASSERT_TRUE(PumpUntil([&] { return !ch->voice.track->IsPlaying(); }, 5.0));
  EXPECT_TRUE(voice.Replay());
  EXPECT_TRUE(ch->voice.track->IsPlaying());
}

TEST_F(VoiceTest, ABacklogReplaySkipsMissingNamesAndDucksTheMusic) {
  CVoicePlayer& voice = GetVoicePlayer();
  const char16_t* names[] = {u"ak0001", u"nobody", nullptr, u"mi0001"};
  // Each name keeps its own slot, so slot numbers match the list: the unknown name and the null
  // one leave empty slots 1 and 2, and mi0001 is still found at 3.
  voice.PlayList(4, names);
  ASSERT_EQ(voice.ReplayCount(), 4u);
  ASSERT_NE(voice.ReplayTrack(0), nullptr);
  EXPECT_EQ(voice.ReplayTrack(1), nullptr);
  EXPECT_EQ(voice.ReplayTrack(2), nullptr);
  ASSERT_NE(voice.ReplayTrack(3), nullptr);
  EXPECT_TRUE(voice.ReplayTrack(0)->IsPlaying());
  EXPECT_TRUE(voice.ReplayTrack(3)->IsPlaying());
  EXPECT_EQ(BufferVolume(voice.ReplayTrack(0)), -602);
  voice.UpdateBgmAttenuation();
  EXPECT_TRUE(GetBgmPlayer().IsAttenuated());
  // The tones last 0.4 s and 0.6 s. Both have to end before the music may return to its normal
  // level.
  ASSERT_TRUE(PumpUntil([&] { return !voice.ReplayTrack(3)->IsPlaying() && !voice.ReplayTrack(0)->IsPlaying(); }, 5.0));
  voice.UpdateBgmAttenuation();
  EXPECT_FALSE(GetBgmPlayer().IsAttenuated());
}

TEST_F(VoiceTest, VolumesAndPansReachTheTracks) {
  CVoicePlayer& voice = GetVoicePlayer();
  // A held voice still returns its key, unlike one refused by its mask, which returns 0.
  ASSERT_NE(voice.Play(kVolumeVoice, u"mi0001", false, true), 0u);  // held: loaded, not started
  const VoiceChannel* ch = voice.FindChannel(Key(u'm', u'i'));
  EXPECT_FALSE(ch->voice.track->IsPlaying());
  voice.SetKindVolume(kVolumeVoice, 0.5f);
  EXPECT_EQ(BufferVolume(ch->voice.track.get()), -602);
  voice.SetCharacterVolume(Key(u'm', u'i'), kVolumeVoice, 0.5f);
  // The factors multiply: 0.5 for the kind times 0.5 for the character is 0.25, or -1204.
  EXPECT_EQ(BufferVolume(ch->voice.track.get()), -1204);
  voice.SetCharacterVolume(Key(u'q', u'q'), kVolumeVoice, 0.1f);  // not in the table: nothing
  // The volume read back is the shared extra value, which the ignored 0.1 must not have changed.
  EXPECT_EQ(voice.GetCharacterVolume(Key(u'q', u'q'), kVolumeVoice), 0.25f);
  voice.SetPan(Key(u'm', u'i'), 0.25f);
  int32_t pan = 0;
  ch->voice.track->GetBuffer()->GetPan(&pan);
  // Pan maps linearly to the buffer's range of -10000 to 10000, so 0.25 becomes 2500.
  EXPECT_EQ(pan, 2500);
  voice.SetPan(Key(u'n', u'e'), -0.5f);  // a new channel with that pan
  ASSERT_NE(voice.FindChannel(Key(u'n', u'e')), nullptr);
  EXPECT_EQ(voice.FindChannel(Key(u'n', u'e'))->pan, -0.5f);
  voice.ResetPan();
  ch = voice.FindChannel(Key(u'm', u'i'));  // adding a channel may move the others
  ch->voice.track->GetBuffer()->GetPan(&pan);
  EXPECT_EQ(pan, 0);
}

TEST_F(VoiceTest, TheVoiceBlockRoundTripsWithATableOfTheSameLength) {
  CVoicePlayer& voice = GetVoicePlayer();
  voice.SetKindVolume(kVolumeVoice, 0.3f);
  voice.SetKindVolume(kVolumeBgv, 0.7f);
  voice.ToggleCharacter(1);
  voice.SetCharacterVolume(Key(u'a', u'k'), kVolumeBgv, 0.2f);
  // Key 0 addresses the volumes shared by characters outside the table, which is why the value is
  // read back through zz below.
  voice.SetCharacterVolume(0, kVolumeVoice, 0.9f);
  std::vector<uint8_t> block;
  voice.Save(block);
  // The size depends on the table: 12 bytes for each of the two characters plus 20 others, 44 in
  // total.
  ASSERT_EQ(block.size(), 12u + 2 * 12 + 8);
  voice.Init();
  EXPECT_EQ(voice.GetKindVolume(kVolumeVoice), 1.0f);
  const uint8_t* p = block.data();
  // A block one byte short is refused, and the enabled mask must stay as Init left it rather than
  // take the saved 0xFFFFFFFD.
  EXPECT_FALSE(voice.Load(p, block.data() + block.size() - 1));
  EXPECT_EQ(voice.GetEnabledMask(), 0xFFFFFFFFu);
  ASSERT_TRUE(voice.Load(p, block.data() + block.size()));
  EXPECT_EQ(voice.GetKindVolume(kVolumeVoice), 0.3f);
  EXPECT_EQ(voice.GetKindVolume(kVolumeBgv), 0.7f);
  EXPECT_EQ(voice.GetEnabledMask(), 0xFFFFFFFDu);
  EXPECT_EQ(voice.GetCharacterVolume(Key(u'a', u'k'), kVolumeBgv), 0.2f);
  EXPECT_EQ(voice.GetCharacterVolume(Key(u'z', u'z'), kVolumeVoice), 0.9f);
  // The reset covers the enabled mask and the character volumes, which return to the values from
  // the settings. The kind volumes stay, so the loaded 0.3 survives.
  voice.ResetCharacterVolumes();
  EXPECT_EQ(voice.GetEnabledMask(), 0xFFFFFFFFu);
  EXPECT_EQ(voice.GetCharacterVolume(Key(u'a', u'k'), kVolumeBgv), 1.0f);
  EXPECT_EQ(voice.GetKindVolume(kVolumeVoice), 0.3f);
}

// The sample game's character speaks over its background voice with its own table entry.
TEST_F(VoiceTest, TheSampleGameVoicePlaysOverItsBackgroundVoice) {
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddSounds(game));
  ASSERT_TRUE(game.config.WriteTo(dir.Path() + "/gvxx.cfg"));
  // The fixture's two-character table is dropped first, so that the single entry expected below
  // can come only from the sample game's file.
  GetConfiguration().Clear();
  ASSERT_TRUE(GetConfiguration().Load(u"gvxx.cfg"));
  // The sounds were added after the last scan, so the resource manager is reset before they are
  // played.
  ResetResourceManagerForTesting();
  CVoicePlayer& voice = GetVoicePlayer();
  voice.Init();
  ASSERT_EQ(voice.Characters().size(), 1u);
  EXPECT_EQ(voice.Characters()[0].mask, 1u);
  ASSERT_EQ(voice.Play(kVolumeBgv, u"ka_bgv01", false, false), Key(u'k', u'a'));
  ASSERT_EQ(voice.Play(kVolumeVoice, u"ka0001", false, false), Key(u'k', u'a'));
  EXPECT_TRUE(voice.FindChannel(Key(u'k', u'a'))->bgvMuted);
  EXPECT_NEAR(voice.GetLongestVoiceLength(), 1.2f, 0.01f);
}

}  // namespace
