// The core's initialisation with and without each optional section and file, and its release.
#include <algorithm>
#include <filesystem>

#include "core/stopwatch.h"
#include "graphics/effect.h"
#include "platform/random/random.h"
#include "core_fixture.h"
#include "settings/script_digest.h"
#include "sound/sound_device.h"

namespace {

using Boxes = std::vector<platform::RecordingDialogs::Box>;

}  // namespace

// One start is checked from several sides: folders on disk, both surfaces, the windows, the
// transition, the log and the digest. Release is then called separately from the destructor, so
// what it leaves behind can still be read from the living object.
TEST_F(CoreTest, InitMakesFoldersSurfacesWindowsAndLogsBeginAndEnd) {
  StartCore();
  EXPECT_TRUE(dir.Exists("save"));
  EXPECT_TRUE(dir.Exists("cache"));
  EXPECT_TRUE(core->SavesEnabled());
  for (UDIB* s : {&core->GetFrameSurface(), &core->GetBackSurface()}) {
    EXPECT_EQ(s->Width(), 800);
    EXPECT_EQ(s->Height(), 600);
    EXPECT_TRUE(s->Is32Bit());
  }
  UWindowManager& wm = core->GetWindowManager();
  // The count of four together with the four names below proves that no further window was made.
  EXPECT_EQ(wm.Count(), 4u);
  for (const char* name : {"mesg", "game", "info", "lvmt"}) EXPECT_NE(wm.FindByName(name), nullptr) << name;
  // ReadUInt32LE packs four characters into one number, the first character in the lowest byte,
  // which is the form Find takes as a window id.
  EXPECT_EQ(wm.Find(ReadUInt32LE("cgvw")), nullptr);
  // The core publishes its own layer manager through the global parameters, so the pointer must be
  // the address of the member and not of another instance.
  EXPECT_EQ(GetSystemParameter().objectManager, &core->GetLayerManager());
  ASSERT_NE(core->GetTransition(), nullptr);
  EXPECT_EQ(core->GetTransition()->Width(), 800);  // the game size, as the surfaces
  EXPECT_EQ(core->GetTransition()->Height(), 600);
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::Init > begin\n"));
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::Init > end\n"));
  // The digest of the file as stored, in lower-case hexadecimal.
  const std::string digest(GetSystemParameter().scriptDigest.begin(), GetSystemParameter().scriptDigest.end());
  // Thirty-two characters are the sixteen bytes of an MD5 value at two digits each; the array has
  // no terminator, hence the string built from its range.
  EXPECT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);

  core->Release();
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::Release > begin\n"));
  EXPECT_TRUE(Logged(u"CGVXXCoreBasic::Release > end\n"));
  // Release must have dropped the transition by itself, since the core object is still alive at
  // this point.
  EXPECT_EQ(core->GetTransition(), nullptr);
  core.reset();
}

// The order of the cases matters: the folder is shared by both, so the run without a script has to
// come before the one that writes gvxx.dat.
TEST_F(CoreTest, InitFailsWithoutAReadableScriptBeforeAnyWindowIsMade) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty name: no file at all
  } cases[] = {
      {"", {}},
      {"gvxx.dat", {'n', 'o', 't', ' ', 'a', ' ', 's', 'c', 'r', 'i', 'p', 't'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig();
    // The test is on the first character of the name, so the empty name of the first case writes
    // nothing.
    if (*c.name) dir.WriteFile(c.name, c.bytes);
    OpenWindow();
    // The core is built here directly because Init is expected to return false.
    auto failing = std::make_unique<CGVXXCoreBasic>();
    EXPECT_FALSE(failing->Init());
    // A count of zero shows that the script is judged before the first window is created; moving
    // that check later in Init would break this.
    EXPECT_EQ(failing->GetWindowManager().Count(), 0u);
    EXPECT_TRUE(dialogs.dialogs.boxes.empty());
    failing.reset();
    // The script lives in the global parameters and outlives the core, so it is unloaded by hand
    // before the next case starts.
    GetSystemParameter().script.Unload();
    window.Close();
  }
}

// A plain file named save occupies the name, so the folder cannot be created; the core has to
// start all the same and refuse every kind of save.
TEST_F(CoreTest, SaveFolderThatCannotBeMadeIsReportedAndNoSaveIsWritten) {
  dir.WriteFile("save", std::string_view("a file where the folder should be"));
  StartCore();
  // This is an assertion and not an expectation because the next lines index the first box.
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text,
            u"セーブデータ用のフォルダが作成できない為、ゲーム中のデータは一切保存されません。");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"GVXX");
  EXPECT_FALSE(core->SavesEnabled());
  // No save lands anywhere else meanwhile: the game folder keeps exactly what it had.
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.Path())) names.push_back(e.path().string());
    // Directory iteration has no fixed order, so the paths are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  // The first listing is taken after the start, so files made while starting count as already
  // present.
  const std::vector<std::string> before = listing();
  EXPECT_FALSE(core->SaveCommon());
  EXPECT_FALSE(core->SaveSlot(1));
  EXPECT_FALSE(core->SaveSlot(0));
  // Slot -1 is the one the quick-save key uses, so it is refused like the common save and the
  // numbered slots.
  EXPECT_FALSE(core->SaveSlot(-1));
  std::vector<std::string> after = listing();
  // The log grows but stays the one file.
  EXPECT_EQ(after, before);
  // An unchanged listing would miss a save written into the blocking file itself, so its length is
  // compared too.
  EXPECT_EQ(dir.ReadFile("save").size(), std::string_view("a file where the folder should be").size());
  // The box's text also reaches the log.
  EXPECT_TRUE(Logged(u"セーブデータ用のフォルダが作成できない為"));
}

// Unlike the save folder, a missing cache folder costs the player no data: it is logged and no box
// is shown.
TEST_F(CoreTest, CacheFolderThatCannotBeMadeIsLoggedAndPlayGoesOn) {
  dir.WriteFile("cache", std::string_view("x"));
  StartCore();
  EXPECT_TRUE(Logged(u"cache用のフォルダが作成できませんでした。"));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());
}

TEST_F(CoreTest, DisableAudioIsLoggedAndTheRestStillRuns) {
  StartCore("[system]\r\ndisable audio=1\r\n");
  EXPECT_TRUE(Logged(u"オーディオモジュールは初期化しませんでした。\n"));
  // Audio that was switched off must not be logged as audio that failed; the two cases have
  // separate messages.
  EXPECT_FALSE(Logged(u"オーディオモジュールが初期化できませんでした。"));
  EXPECT_EQ(core->GetWindowManager().Count(), 4u);
}

// Each option can come from the settings or from a startup bit, and either source is enough.
// Disabling global focus clears 0x8000 from the buffer flags, while a key present with the value 0
// behaves like a missing key.
TEST_F(CoreTest, SoundBufferOptionsFromSettingsOrStartupBits) {
  struct Case {
    const char* config;
    uint16_t startupOptions;
    bool force;
    uint32_t flags;
  } cases[] = {
      {"", 0, false, 0x8000u},
      {"[system]\r\nforce create buffer=1\r\n", 0, true, 0x8000u},
      {"", kStartupForceCreateBuffer, true, 0x8000u},
      {"[system]\r\ndisable global focus=1\r\n", 0, false, 0u},
      {"", kStartupNoGlobalFocus, false, 0u},
      {"[system]\r\nforce create buffer=0\r\ndisable global focus=0\r\n", 0, false, 0x8000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // The bits are assigned for every case before the start, so those of the case before do not
    // carry over.
    GetSystemParameter().startupOptions = c.startupOptions;
    StartCore(c.config);
    EXPECT_EQ(GetSoundDevice().GetForceCreateBuffer(), c.force);
    EXPECT_EQ(GetSoundDevice().GetBufferFlags(), c.flags);
    core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    window.Close();
  }
}

// The buffer holds four bytes per pixel of the scaled game size: 0.25 gives 800 * 0.25 = 200 by
// 600 * 0.25 = 150, or 120000 bytes. The values 0, 0.005 and 0.6 are not accepted and leave it
// empty.
TEST_F(CoreTest, ThumbnailBufferOnlyForAnAcceptedRatio) {
  struct Case {
    const char* value;  // null: no key
    std::size_t bytes;
  } cases[] = {
      {nullptr, 0}, {"0", 0}, {"0.005", 0}, {"0.6", 0}, {"0.25", 200u * 150 * 4}, {"0.5", 400u * 300 * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "absent");
    // The thumbnail size is global and survives the core, so it is zeroed to keep an accepted
    // ratio from leaking into the next case.
    GetSystemParameter().thumbnailWidth = 0;
    GetSystemParameter().thumbnailHeight = 0;
    // A null value yields empty settings, which tests the missing key apart from the key set to 0.
    StartCore(c.value ? std::string("[main window]\r\nthumbnail ratio=") + c.value + "\r\n" : std::string());
    EXPECT_EQ(core->GetThumbnailBuffer().size(), c.bytes);
    core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    window.Close();
  }
}

TEST_F(CoreTest, WithoutSystemButtonsThereAreNoScreens) {
  StartCore();
  EXPECT_EQ(core->GetButtons().Count(), 0u);
  EXPECT_TRUE(core->GetScreens().Screens().empty());
}

TEST_F(CoreTest, InitSeedsTheRandomGeneratorFromTheTime) {
  // Two starts at the same second draw the same numbers; another second draws others.
  auto firstDraws = [&](int64_t seconds) {
    // The clock is set before the start because the seed is taken during Init.
    clock.clock.SetEpochSeconds(seconds);
    StartCore();
    std::vector<int> v;
    // The draws come from the shared generator, and four of them make an accidental match between
    // two seeds unlikely.
    for (int i = 0; i < 4; ++i) v.push_back(platform::Rand());
    core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    window.Close();
    return v;
  };
  EXPECT_EQ(firstDraws(1797500000), firstDraws(1797500000));
  EXPECT_NE(firstDraws(1797500000), firstDraws(1797500001));
}

namespace {

// A core whose settings declare the given system buttons (their classes come later; plain
// buttons stand in for them).
class CoreWithButtons : public CGVXXCoreBasic {
 public:
  explicit CoreWithButtons(std::vector<int32_t> ids) : ids_(std::move(ids)) {}
  // The settings section is ignored and the ids given to the constructor are used, so a case can
  // declare buttons without writing settings for them.
  void RegisterSystemButtons(const ConfigSection*) override {
    for (int32_t id : ids_) buttons.Add(id, std::make_unique<CSystemButton>(id));
  }

 private:
  std::vector<int32_t> ids_;
};

}  // namespace

// A screen is made only if the button that opens it was declared. Ids 5 to 11 each bring one,
// while 1 to 4 and 12 bring none.
TEST_F(CoreTest, SystemScreensExistOnlyForTheirButtons) {
  struct Case {
    std::vector<int32_t> buttons;
    std::vector<int32_t> screens;
  } cases[] = {
      {{6}, {kScreenLoad}},
      {{5}, {kScreenSave}},
      {{5, 6, 7, 8, 9, 10, 11},
       {kScreenSave, kScreenLoad, kScreenConfig, kScreenBackLog, kScreenStatus, kScreenDress, kScreenFreeSight}},
      {{1, 2, 3, 4, 12}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons.size());
    // The preparation is spelled out because the core started here is the derived class.
    WriteConfig();
    WriteLoopScript();
    OpenWindow();
    auto withButtons = std::make_unique<CoreWithButtons>(c.buttons);
    ASSERT_TRUE(withButtons->Init());
    CSystemScreenSwitcher& screens = withButtons->GetScreens();
    std::vector<int32_t> made;
    for (const auto& [id, screen] : screens.Screens()) {
      ASSERT_NE(screen, nullptr);
      made.push_back(id);
    }
    // The comparison includes the order in which the set is walked. Buttons 8 and 9 open the
    // status and backlog screens, yet the backlog comes first, so the order is not that of the
    // buttons.
    EXPECT_EQ(made, c.screens);
    // Each button opens the screen registered for it.
    const std::pair<int32_t, int32_t> pairs[] = {{5, kScreenSave}, {6, kScreenLoad}, {7, kScreenConfig},
                                                 {9, kScreenBackLog}, {8, kScreenStatus}, {10, kScreenDress},
                                                 {11, kScreenFreeSight}};
    for (auto [button, screen] : pairs) {
      // Find gives null for a button the case did not declare, and such pairs are skipped.
      if (CSystemButton* b = withButtons->GetButtons().Find(button)) {
        EXPECT_EQ(b->GetScreen(), screens.Find(screen));
      }
    }
    // The save and the load screen are one object.
    if (screens.Find(kScreenSave) && screens.Find(kScreenLoad)) {
      EXPECT_EQ(screens.Find(kScreenSave), screens.Find(kScreenLoad));
    }
    withButtons->Release();
    // Release empties both sets while the core still exists; checking after the reset would be too
    // late.
    EXPECT_TRUE(withButtons->GetScreens().Screens().empty());
    EXPECT_EQ(withButtons->GetButtons().Count(), 0u);
    withButtons.reset();
    GetSystemParameter().script.Unload();
    window.Close();
  }
}

// The expected values are the well-known MD5 results for the empty input and for "abc", so an
// empty file counts as readable and has a digest.
TEST(ScriptDigest, TheFileAsStoredInLowerCaseHex) {
  testing_support::TempDir dir;
  struct Case {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
  };
  for (const Case& c : cases) {
    dir.WriteFile("gvxx.dat", c.bytes);
    std::array<char, 32> out{};
    ASSERT_TRUE(ComputeScriptDigest(out));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.digest);
  }
  std::filesystem::remove(dir.Path() + "/gvxx.dat");
  std::array<char, 32> kept;
  // The array is filled with a marker to show that a failed call leaves the caller's output
  // untouched, not partly written or zeroed.
  kept.fill('x');
  EXPECT_FALSE(ComputeScriptDigest(kept));
  EXPECT_EQ(std::string(kept.begin(), kept.end()), std::string(32, 'x'));
}
