// The system parameters: start-up values from gvxx.cfg, the reset of the options and the wear
// table, and the small services.
#include "settings/system_parameter.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "diagnostics/log_file.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/sound_device.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"
#include "support/config_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ConfigBuilder;

// Checks CSystemParameter by writing a gvxx.cfg with ConfigBuilder, loading it, and reading the
// object's public members. BaseConfig carries the font keys a load cannot do without, and tests
// add or override keys on top of it. The loaded keys go into a configuration shared through
// GetConfiguration, so tests that load several files mostly call SetUp by hand in between.
// ResetSettings is then checked against the same keys, and the small services are called directly
// on the object.
ConfigBuilder BaseConfig() {
  ConfigBuilder b;
  b.Section(u"default font")
      .Key(u"size", u"20")
      .Key(u"width", u"22")
      .Key(u"height", u"26")
      .Key(u"line length", u"30")
      .Key(u"eudcfontface", u"font\\gaiji.ttf");
  b.Section(u"main window").Key(u"width", u"800").Key(u"height", u"600");
  return b;
}

// Joins byte pairs, low byte first, so 41 00 becomes u'A'. Testing i + 1 < size drops an odd last
// byte and avoids the unsigned underflow that size - 1 would give for an empty file.
std::u16string ReadLog(const testing_support::TempDir& dir, const std::string& name) {
  auto bytes = dir.ReadFile(name);
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  return text;
}

class SystemParameter : public ::testing::Test {
 protected:
  // Also called by hand between cases. A successful load leaves the merge flag at 1, so both the
  // flag and the keys of the previous case have to be put back. It does not renew params or dir:
  // members and files from an earlier load stay.
  void SetUp() override {
    GetConfiguration().SetMergeFlag(0);
    GetConfiguration().Clear();
  }
  void TearDown() override {
    GetLog().Close();
    GetConfiguration().SetMergeFlag(0);
    GetConfiguration().Clear();
  }
  // Loads the configuration into a fresh object.
  bool Load(const ConfigBuilder& b) {
    b.WriteTo("gvxx.cfg");
    return params.LoadConfiguration();
  }
  testing_support::TempDir dir;
  CSystemParameter params;
};

std::vector<std::size_t> WearCounts(const CSystemParameter& p) {
  std::vector<std::size_t> counts;
  for (const auto& c : p.wearTable) counts.push_back(c.size());
  return counts;
}

}  // namespace

TEST_F(SystemParameter, ReadsTheStartUpValues) {
  ASSERT_TRUE(Load(BaseConfig()));
  EXPECT_EQ(params.fontWidth, 22);
  EXPECT_EQ(params.fontHeight, 26);
  EXPECT_EQ(params.lineLength, 30);
  EXPECT_EQ(params.forcedAnimeLevel, 1);
  EXPECT_EQ(params.optionBytes, (std::vector<uint8_t>{0, 0}));
  // The empty rectangle is inside out, left and top at the window size and right and bottom at 0,
  // so the first rectangle added by minimum and maximum replaces it entirely.
  EXPECT_EQ(params.dirtyRect.left, 800);
  EXPECT_EQ(params.dirtyRect.top, 600);
  EXPECT_EQ(params.dirtyRect.right, 0);
  EXPECT_EQ(params.dirtyRect.bottom, 0);
  EXPECT_TRUE(params.wearTable.empty());
  EXPECT_EQ(params.freeSightEnabled, 0);
  EXPECT_EQ(GetConfiguration().GetMergeFlag(), 1);
}

TEST_F(SystemParameter, RequiredFontKeysMissingOrZeroFailTheLoad) {
  const char16_t* keys[] = {u"size", u"width", u"height", u"line length"};
  for (const char16_t* key : keys) {
    // The null entry stands for a missing key. Without the cast the list would mix a string
    // literal with nullptr_t and its element type could not be deduced.
    for (const char16_t* value : {u"0", static_cast<const char16_t*>(nullptr)}) {
      SetUp();
      ConfigBuilder b;
      b.Section(u"default font");
      for (const char16_t* k : keys) {
        if (k != key) b.Key(k, u"10");
        else if (value) b.Key(k, value);
      }
      b.Key(u"eudcfontface", u"gaiji.ttf");
      CSystemParameter p;
      b.WriteTo("gvxx.cfg");
      EXPECT_FALSE(p.LoadConfiguration()) << std::u16string(key).size();
    }
  }
  SetUp();
  ConfigBuilder b;
  b.Section(u"default font").Key(u"size", u"1").Key(u"width", u"1").Key(u"height", u"1").Key(u"line length", u"1");
  EXPECT_FALSE(Load(b));  // no eudcfontface

  SetUp();
  // SetUp clears only the configuration in memory, so the previous file has to be deleted here.
  // The failed load leaves the merge flag at 0.
  std::remove("gvxx.cfg");
  EXPECT_FALSE(CSystemParameter().LoadConfiguration());
  EXPECT_EQ(GetConfiguration().GetMergeFlag(), 0);
}

// Only a size of 0 fails: a negative size is a font of that cell height.
TEST_F(SystemParameter, ANegativeFontSizeStartsWithACellHeightFont) {
  ConfigBuilder b = BaseConfig();
  b.Section(u"default font").Key(u"size", u"-18");
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(params.defaultFont.PointSize(), -18);
}

TEST_F(SystemParameter, WearTableCountsConsecutiveCharacters) {
  // A character with highest wear n gets n + 1 entries, and counting stops at the first absent
  // number: ch1 = 3, ch2 = 1 and ch4 = 5 give 4, 2, because ch3 is absent. A value of 0 or one out
  // of range still counts its character but gives it no entries, and the characters after it get
  // none either: 3, 0, 5 gives 4, 0, 0.
  struct Case {
    std::vector<std::pair<int, const char16_t*>> keys;
    std::vector<std::size_t> counts;
  } cases[] = {
      {{{1, u"3"}, {2, u"1"}, {4, u"5"}}, {4, 2}},
      {{{1, u"3"}, {2, u"0"}, {3, u"5"}}, {4, 0, 0}},
      {{{1, u"99"}, {2, u"-1"}, {3, u"2"}}, {100, 0, 0}},
      {{{1, u"2147483647"}, {2, u"2"}}, {0, 0}},
      {{{2, u"4"}}, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    ConfigBuilder b = BaseConfig();
    b.Section(u"bustup setting");
    for (auto& [n, v] : c.keys) b.Key(platform::text::Format(u"ch%d max wear no", n), v);
    CSystemParameter p;
    b.WriteTo("gvxx.cfg");
    ASSERT_TRUE(p.LoadConfiguration());
    EXPECT_EQ(WearCounts(p), c.counts);
  }
}

TEST_F(SystemParameter, OutOfRangeMaxWearIsRefusedWithALogLine) {
  GetLog().Open(u"test.log");
  ConfigBuilder b = BaseConfig();
  b.Section(u"bustup setting").Key(u"ch1 max wear no", u"-5");
  ASSERT_TRUE(Load(b));
  GetLog().Close();
  EXPECT_NE(ReadLog(dir, "test.log").find(u"ch1 max wear no の値が範囲外です : -5\n"), std::u16string::npos);
  EXPECT_EQ(WearCounts(params), std::vector<std::size_t>{0});
}

TEST_F(SystemParameter, PrivateFontPathMustStayInsideTheGameFolder) {
  GetLog().Open(u"test.log");
  // The rule looks at path parts, with either slash as separator: a drive letter, a leading slash
  // or a part that is exactly two dots is refused, even as the last part. The dots in a..b.ttf lie
  // inside a name and pass.
  struct Case {
    std::u16string value;
    bool ok;
  } cases[] = {
      {u"gaiji.ttf", true},        {u"font\\gaiji.ttf", true},  {u"a..b.ttf", true},
      {u"C:\\font\\gaiji.ttf", false}, {u"\\font\\gaiji.ttf", false}, {u"/etc/passwd", false},
      {u"..\\gaiji.ttf", false},   {u"font/../../gaiji.ttf", false}, {u"font\\..", false},
  };
  for (const Case& c : cases) {
    std::u16string out;
    EXPECT_EQ(ResolvePrivateFontPath(c.value, out), c.ok) << platform::text::ToUtf8(c.value);
    EXPECT_EQ(out, c.ok ? c.value : u"");
  }
  // A rejected file leaves the font without its private part; the start-up goes on.
  ConfigBuilder b;
  b.Section(u"default font").Key(u"size", u"1").Key(u"width", u"1").Key(u"height", u"1").Key(u"line length", u"1");
  b.Key(u"eudcfontface", u"..\\..\\x.ttf");
  // Only the path is refused here; the key is present, whereas a load without eudcfontface fails.
  EXPECT_TRUE(Load(b));
  GetLog().Close();
  EXPECT_NE(ReadLog(dir, "test.log").find(u"ゲームフォルダの中を指定してください : ..\\..\\x.ttf\n"), std::u16string::npos);
}

TEST_F(SystemParameter, FreeSightTablesAreReadOnlyWhenEnabled) {
  ConfigBuilder b = BaseConfig();
  // The number and letter after the name form the table key, so 01a is stored under {1, 'a'}. The
  // number takes two digits and 10 is already too high, which is why 1a and 10a are left out
  // below. The entry without a number goes to fixedPositions.
  b.Section(u"free-sight screen")
      .Key(u"fixed position", u"10, 20")
      .Key(u"fixed position01a", u"1,2,3")
      .Key(u"fixed position09c", u"-4")
      .Key(u"fixed position10a", u"7")
      .Key(u"fixed position1a", u"8");
  ASSERT_TRUE(Load(b));
  EXPECT_EQ(params.freeSightEnabled, 0);
  EXPECT_TRUE(params.fixedPositions.empty());
  EXPECT_TRUE(params.fixedPositionTable.empty());

  SetUp();
  b.Section(u"free-sight screen").Key(u"mode", u"2");
  b.Section(u"main window").Key(u"forced anime level", u"3");
  ASSERT_TRUE(Load(b));
  // The mode acts as a switch: the 2 from the file is stored as 1.
  EXPECT_EQ(params.freeSightEnabled, 1);
  EXPECT_EQ(params.fixedPositions, (std::vector<int>{10, 20}));
  ASSERT_EQ(params.fixedPositionTable.size(), 2u);
  EXPECT_EQ(params.fixedPositionTable.at({1, u'a'}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(params.fixedPositionTable.at({9, u'c'}), (std::vector<int>{-4}));
  EXPECT_EQ(params.forcedAnimeLevel, 3);
}

TEST_F(SystemParameter, ResetPutsTheOptionsAndVolumesBack) {
  ConfigBuilder b = BaseConfig();
  b.Section(u"message window").Key(u"bg color", u"0x80FF0000");
  // Volumes end up between 0 and 1: 1.5 becomes 1, -1 becomes 0, and text that is no number gives
  // 0.
  b.Section(u"default volume")
      .Key(u"bgm", u"0.7")
      .Key(u"attenuated bgm", u"1.5")
      .Key(u"se", u"0.25")
      .Key(u"bgs", u"-1")
      .Key(u"voice", u"0.5")
      .Key(u"bgv", u"x");
  ASSERT_TRUE(Load(b));
  // The values from lastSaveSlot to autoExMode must survive the reset; those from messageSpeed to
  // optionBytes must go back to their defaults.
  params.lastSaveSlot = 12;
  params.saveSortMode = 2;
  params.fullScreen = 1;
  params.cutInEnabled = 0;
  params.autoExMode = 1;
  params.messageSpeed = 9;
  params.skipUnread = 1;
  params.voiceAdvanceMode = 2;
  params.animationFlags = 0;
  params.layerActionType = 4;
  params.optionBytes = {5, 6};
  GetSoundDevice().SetMasterVolume(0.1f);
  params.ResetSettings(false);
  EXPECT_EQ(params.transitionsEnabled, 1);
  EXPECT_EQ(params.reservedOption, 2147483647);
  EXPECT_EQ(params.messageSpeed, 3);
  EXPECT_EQ(params.autoSpeed, 3);
  EXPECT_EQ(params.windowColor, 0x80FF0000u);
  EXPECT_EQ(params.animationFlags, 0xFFFFFFFFu);
  EXPECT_EQ(params.skipUnread, 0);
  EXPECT_EQ(params.voiceAdvanceMode, 0);
  EXPECT_EQ(params.layerActionType, 0);
  EXPECT_EQ(params.optionBytes, (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(params.lastSaveSlot, 12);
  EXPECT_EQ(params.saveSortMode, 2);
  EXPECT_EQ(params.fullScreen, 1);
  EXPECT_EQ(params.cutInEnabled, 0);
  EXPECT_EQ(params.autoExMode, 1);
  EXPECT_FLOAT_EQ(GetSoundDevice().GetMasterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetVolume(), 0.7f);
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetAttenuation(), 1.0f);
  EXPECT_FLOAT_EQ(GetSePlayer().GetGroupVolume(0), 0.25f);
  EXPECT_FLOAT_EQ(GetSePlayer().GetGroupVolume(1), 0.0f);
  EXPECT_FLOAT_EQ(GetVoicePlayer().GetKindVolume(kVolumeVoice), 0.5f);
  EXPECT_FLOAT_EQ(GetVoicePlayer().GetKindVolume(kVolumeBgv), 0.0f);
  // The system sounds have no key of their own here and take the se volume.
  EXPECT_FLOAT_EQ(GetSystemSoundBank().GetVolume(), 0.25f);

  // Without the key the attenuation keeps its value; without the section every volume is 0.
  SetUp();
  GetBgmPlayer().SetAttenuation(0.3f);
  ASSERT_TRUE(Load(BaseConfig()));
  params.ResetSettings(false);
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetAttenuation(), 0.3f);
  EXPECT_FLOAT_EQ(GetBgmPlayer().GetVolume(), 0.0f);
  EXPECT_EQ(params.windowColor, 0u);
}

TEST_F(SystemParameter, ResetOfTheWearTable) {
  ConfigBuilder b = BaseConfig();
  // ch1 has entries 0 to 3. Its displayed list sets seen on 2 and 3, while -1 and 4 fall outside
  // and are skipped; its nude list sets entry 1 and skips 9. Entry 0 gets both flags although
  // neither list names it, giving {1,1}, {0,1}, {1,0}, {1,0}. The key for ch3 has no effect, as
  // the table holds two characters.
  b.Section(u"bustup setting")
      .Key(u"ch1 max wear no", u"3")
      .Key(u"ch2 max wear no", u"2")
      .Key(u"ch1 displayed wear", u"-1, 2, 4, 3")
      .Key(u"ch1 nude", u"1, 9")
      .Key(u"ch2 displayed wear", u"1")
      .Key(u"ch3 displayed wear", u"0");
  ASSERT_TRUE(Load(b));
  ASSERT_EQ(WearCounts(params), (std::vector<std::size_t>{4, 3}));
  // No list names this entry, so the reset with true has to clear it, flags and level alike.
  params.wearTable[1][2] = {1, 1, 1};
  params.ResetSettings(false);
  EXPECT_EQ(params.wearTable[1][2].level, 1);  // untouched without the wear reset
  params.ResetSettings(true);
  auto flags = [&](std::size_t c) {
    std::vector<std::pair<int, int>> out;
    for (const WearEntry& e : params.wearTable[c]) out.push_back({e.seen, e.nude});
    return out;
  };
  EXPECT_EQ(flags(0), (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {1, 0}, {1, 0}}));
  // Character 2 has no nude key, which ends the reading after its displayed wears.
  EXPECT_EQ(flags(1), (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(params.wearTable[1][2].level, 0);

  params.wearTable[0][1].level = 3;
  params.ResetWearLevels();
  EXPECT_EQ(params.wearTable[0][1].level, 0);
  params.UnlockAll();
  for (const auto& c : params.wearTable) {
    for (const WearEntry& e : c) EXPECT_EQ(e.seen, 1);
  }
}

TEST_F(SystemParameter, UnlockAllSetsTheMuseumStateVariable) {
  testing_support::ScriptBuilder story;
  story.AddGlobal(u"@other");
  story.AddGlobal(u"@museum");
  story.Label(u"boot");
  story.Write();
  ASSERT_TRUE(params.GetScript().Init());
  ASSERT_TRUE(Load(BaseConfig()));
  params.UnlockAll();  // no "museum phase" section: no variable is touched
  EXPECT_EQ(*params.script.ReferVariable(u"@museum"), 0);
  ConfigBuilder b = BaseConfig();
  b.Section(u"museum phase").Key(u"mode state", u"@museum");
  ASSERT_TRUE(Load(b));
  params.UnlockAll();
  // As a two's complement int, -1 has all of its bits set.
  EXPECT_EQ(*params.script.ReferVariable(u"@museum"), -1);
  EXPECT_EQ(*params.script.ReferVariable(u"@other"), 0);
}

TEST_F(SystemParameter, ExpandNames) {
  params.familyName = u"山田";
  params.givenName = u"太郎";
  // The codes are a backslash and a capital A or B. A pair of backslashes is passed over as a
  // unit, so the A behind it is plain text; lower-case codes and a lone backslash at the end stay
  // as they are.
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"\\A\\B\\n", u"山田太郎\\n"},
      {u"x\\", u"x\\"},
      {u"\\a\\b", u"\\a\\b"},
      {u"\\\\A", u"\\\\A"},
      {u"「\\B」", u"「太郎」"},
  };
  for (const Case& c : cases) {
    std::u16string text = c.in;
    params.ExpandNames(text);
    EXPECT_EQ(text, c.out);
  }
  params.givenName = u"\\A";
  std::u16string text = u"\\B";
  params.ExpandNames(text);
  EXPECT_EQ(text, u"\\A");  // the inserted name is not scanned again
}

TEST_F(SystemParameter, SmallServices) {
  EXPECT_TRUE(params.SetThumbnailRatio(0.25f, 800, 600));
  EXPECT_EQ(params.thumbnailWidth, 200);
  EXPECT_EQ(params.thumbnailHeight, 150);
  // Sizes are the ratio times the window, cut to whole pixels: 0.01 x 800 = 8, and 0.5 x 801 =
  // 400.5 gives 400. Both 0.01 and 0.5 are accepted, 0.009 and 0.6 are not, and a refused ratio
  // leaves the stored one at 0.5.
  EXPECT_TRUE(params.SetThumbnailRatio(0.01f, 800, 600));
  EXPECT_EQ(params.thumbnailWidth, 8);
  EXPECT_TRUE(params.SetThumbnailRatio(0.5f, 801, 601));
  EXPECT_EQ(params.thumbnailWidth, 400);
  EXPECT_FALSE(params.SetThumbnailRatio(0.6f, 800, 600));
  EXPECT_FALSE(params.SetThumbnailRatio(0.009f, 800, 600));
  EXPECT_FLOAT_EQ(params.thumbnailRatio, 0.5f);

  params.gameWidth = 640;
  params.gameHeight = 480;
  params.ResetDirtyRect();
  params.AddDirtyRect(10, 20, 30, 40);
  // The union takes the smaller left and top and the larger right and bottom: min(10, 5) = 5,
  // min(20, 25) = 20, max(30, 20) = 30, max(40, 50) = 50.
  params.AddDirtyRect(5, 25, 20, 50);
  EXPECT_EQ(params.dirtyRect.left, 5);
  EXPECT_EQ(params.dirtyRect.top, 20);
  EXPECT_EQ(params.dirtyRect.right, 30);
  EXPECT_EQ(params.dirtyRect.bottom, 50);

  EXPECT_FALSE(params.UpdateMousePosition());
  EXPECT_EQ(params.mouseX, -1);
  EXPECT_EQ(params.mouseY, -1);
  params.cursorToGame = [](int& x, int& y) {
    x = 12;
    y = 34;
    return true;
  };
  EXPECT_TRUE(params.UpdateMousePosition());
  EXPECT_EQ(params.mouseX, 12);
  EXPECT_EQ(params.mouseY, 34);
  params.cursorToGame = [](int&, int&) { return false; };
  EXPECT_FALSE(params.UpdateMousePosition());
  EXPECT_EQ(params.mouseX, -1);
  // A pointer message's own position is converted, not the cursor read.
  EXPECT_FALSE(params.UpdateMousePosition(5, 6));
  params.clientToGame = [](int cx, int cy, int& x, int& y) {
    x = cx * 2;
    y = cy * 2;
    return cx >= 0;
  };
  EXPECT_TRUE(params.UpdateMousePosition(5, 6));
  EXPECT_EQ(params.mouseX, 10);
  EXPECT_EQ(params.mouseY, 12);
  // The function has already written -2 and 12 when it returns false; the position must still
  // become -1.
  EXPECT_FALSE(params.UpdateMousePosition(-1, 6));
  EXPECT_EQ(params.mouseY, -1);
  params.clientToGame = nullptr;

  EXPECT_EQ(params.GetCommonDataPath(), u"save\\common.dat");
  params.baseDir = u"game\\";
  EXPECT_EQ(params.GetCommonDataPath(), u"game\\save\\common.dat");
  EXPECT_EQ(params.GetOptionByte(1), 0);
  params.optionBytes = {3, 4};
  EXPECT_EQ(params.GetOptionByte(1), 4);
  EXPECT_EQ(params.GetOptionByte(7), 0);
}

TEST_F(SystemParameter, StartupSettingsComeFromTheBaseDirectory) {
  // The four bytes are a UTF-16 A, low byte first, and a zero unit. The call returns false with
  // this file, yet baseDir and appId have been set.
  dir.WriteFile("sub/gvxx.ini", std::vector<uint8_t>{'A', 0, 0, 0});
  EXPECT_FALSE(params.LoadStartupSettings(u"sub\\"));
  EXPECT_EQ(params.baseDir, u"sub\\");
  EXPECT_EQ(params.appId, u"A");
}

TEST_F(SystemParameter, BackgroundNamesFollowTheSignature) {
  dir.WriteFile("graphics/bg01.png", "a");
  dir.WriteFile("graphics/BG02.png", "b");
  dir.WriteFile("graphics/ev01.png", "c");
  dir.WriteFile("graphics/evbg.png", "d");
  // The manager is shared, so it is reset once the files exist and again at the end, before the
  // directory goes away.
  ResetResourceManagerForTesting();
  ASSERT_TRUE(Load(BaseConfig()));
  params.backgroundNames = {u"stale"};
  params.CollectBackgroundNames();
  // The signature is matched at the start of the name without regard to case, so evbg is left out
  // and BG02 is taken. The order does regard case: B sorts before b, which puts BG02 first. The
  // stale list is replaced and the extensions are dropped.
  EXPECT_EQ(params.backgroundNames, (std::vector<std::u16string>{u"BG02", u"bg01"}));
  EXPECT_EQ(params.GetBackgroundName(1), u"bg01");
  EXPECT_EQ(params.GetBackgroundName(2), u"");

  SetUp();
  ConfigBuilder b = BaseConfig();
  b.Section(u"main window").Key(u"bg signature", u"EV");
  ASSERT_TRUE(Load(b));
  params.CollectBackgroundNames();
  EXPECT_EQ(params.backgroundNames, (std::vector<std::u16string>{u"ev01", u"evbg"}));
  ResetResourceManagerForTesting();
}
