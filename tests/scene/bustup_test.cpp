// Standing pictures: the zoom view and costume level in the body name, the face overlay and its
// blink, the free-sight scroll, the save thumbnail, and the layer manager's use of them.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "support/headless_game_window.h"
#include "settings/play_flags.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/random/random.h"
#include "platform/text/text.h"
#include "scene/animation_definition.h"
#include "scene/bustup_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "scene_test_support.h"
#include "script/save_stream.h"
#include "settings/bustup_list.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace {

using testing_support::TempDir;

// Rows are stored bottom-up, so a y counted from the top is turned into row Height - 1 - y: in a
// 20 x 30 picture, (0, 3) reads index 26 * 20 + 0 = 520. There is no bounds check; the point must
// lie inside the picture.
uint32_t Pixel(const UDIB& s, int32_t x, int32_t y) {
  return s.GetPixels32()[static_cast<std::size_t>(s.Height() - 1 - y) * s.Width() + x];
}

// A solid GVS picture of one colour (B, G, R, A bytes), drawn with its own blend mode.
std::vector<uint8_t> Solid(int16_t w, int16_t h, uint32_t argb, int16_t offsetY = 0, uint8_t blend = 0) {
  // The picture is one cell wide and one strip high, so the whole area is a single block of w * h
  // pixels.
  testing_support::GvsPicture p;
  p.width = w;
  p.height = h;
  p.cellWidth = w;
  p.stripHeight = h;
  p.offsetY = offsetY;
  p.blendMode = blend;
  // The low byte goes first, which turns 0xAARRGGBB into B, G, R, A: 0xFF00CC00 is stored as 00 CC
  // 00 FF.
  for (int i = 0; i < w * h; ++i) {
    p.pixels.push_back(static_cast<uint8_t>(argb));
    p.pixels.push_back(static_cast<uint8_t>(argb >> 8));
    p.pixels.push_back(static_cast<uint8_t>(argb >> 16));
    p.pixels.push_back(static_cast<uint8_t>(argb >> 24));
  }
  return testing_support::BuildGvsGraphics(p);
}

// The colours differ so that one pixel tells which layer is on top. The 'u', 'd' and 'f' bodies
// share kBodyFace, so tests must tell those apart by body name, not by colour.
constexpr uint32_t kBodyFace = 0xFF0000AAu, kBodyBust = 0xFF0000BBu, kFaceBase = 0xFF00CC00u,
                   kEyes = 0xFFDD0000u;

// The system parameter and the play flags are process-wide, so the fixture sets them before each
// test and puts them back afterwards. Members are built in declaration order and destroyed in
// reverse: dir must stay first, because log is built on it and has to go before the folder does.
class BustupTest : public ::testing::Test {
 protected:
  // The graphics are written before PrepareGame. A test that adds pictures after a load calls
  // PrepareGame again before it loads them.
  void SetUp() override {
    for (const char* name : {"bu01u0000a", "bu01d0000a"}) Graphic(name, testing_support::MakeBmp32(20, 30, kBodyFace));
    Graphic("bu01m0000a", testing_support::MakeBmp32(20, 30, kBodyBust));
    Graphic("bu01f0000a", testing_support::MakeBmp32(20, 30, kBodyFace));
    // Face: a base layer and an eyes layer of one picture, 4 x 8: four frames of 2 rows.
    const std::vector<uint8_t> face = testing_support::BuildGvsComposition(
        20, 30, {Solid(4, 4, kFaceBase), Solid(4, 8, kEyes)});
    // Faces exist for the 'u' and 'f' names but not for 'm' or 'd', so a picture zoomed to one of
    // those views has no overlay to show.
    for (const char* name : {"bu01u0000a01", "bu01f0000a01"}) dir.WriteFile(std::string("graphics/") + name + ".gvs", face);
    scene_testing::PrepareGame(100, 60);
    CSystemParameter& sp = GetSystemParameter();
    sp.freeSightEnabled = 0;
    sp.freeSightView = 0;
    sp.freeSightPosition = 0;
    sp.wearOverride = 0;
    // Mode 1 is one of the modes in which the blink runs; tests that need it still or in another
    // mode set their own value.
    sp.coreMode = 1;
    sp.fixedPositions.clear();
    sp.fixedPositionTable.clear();
    // Three characters with six wears each. The row is the character number less one, so bu02 with
    // wear 05 uses wearTable[1][5].
    sp.wearTable.assign(3, std::vector<WearEntry>(6));
    ResetPlayFlags();
  }
  void TearDown() override {
    CSystemParameter& sp = GetSystemParameter();
    sp.wearTable.clear();
    sp.freeSightView = 0;
    sp.freeSightEnabled = 0;
    sp.coreMode = 0;
    ResetPlayFlags();
  }
  void Graphic(const std::string& name, const std::vector<uint8_t>& bytes) const {
    scene_testing::WriteGraphic(dir, name, bytes);
  }

  TempDir dir;
  scene_testing::LogCapture log{dir};
  platform::ScopedRecordingDialogs dialogs;
  // Time stands still until a test advances this clock, which makes the blink intervals exact.
  platform::ScopedManualClock clock{10000};
};

// The fifth character of the name is the view letter. Outside free-sight mode, view 1 turns 'u'
// into 'm' and view 2 turns it into 'd', while the picture name keeps what the caller asked for.
TEST_F(BustupTest, NamesPickTheBodyForTheZoomViewAndTheFaceOverlay) {
  CSystemParameter& sp = GetSystemParameter();
  struct Case {
    uint8_t freeSight;
    int view;
    const char16_t* name;
    const char16_t* body;
    bool face;
  } cases[] = {
      {0, 1, u"bu01u0000a01", u"bu01m0000a", false},
      {0, 0, u"bu01u0000a01", u"bu01u0000a", true},
      {0, 2, u"bu01u0000a01", u"bu01d0000a", false},
      {0, 1, u"bu01f0000a01", u"bu01f0000a", true},  // 'f' never zooms
      {1, 1, u"bu01u0000a01", u"bu01u0000a", true},  // free-sight mode keeps the view letter
  };
  for (const Case& c : cases) {
    sp.freeSightEnabled = c.freeSight;
    sp.freeSightView = c.view;
    // A new object for each row, since LoadBody does nothing when the body it is asked for is
    // already loaded.
    CBustupObject bustup;
    ASSERT_TRUE(bustup.LoadImage(c.name)) << platform::text::ToUtf8(c.name);
    EXPECT_EQ(bustup.GetBodyName(), c.body);
    EXPECT_EQ(bustup.GetPictureName(), c.name);
    EXPECT_EQ(bustup.IsFaceShown(), c.face);
    EXPECT_EQ(bustup.IsBlinking(), c.face);
    const UDIB& image = *bustup.GetImage();
    ASSERT_EQ(image.Width(), 20);
    // The face covers the 4 x 4 corner: the eyes frame takes rows 0 and 1, so (0, 0) shows the
    // eyes and (0, 3) the base below them. (10, 20) lies outside the face and must show the body
    // in every row of the table.
    EXPECT_EQ(Pixel(image, 0, 3), c.face ? kFaceBase : Pixel(bustup.GetBodyImage(), 0, 3));
    EXPECT_EQ(Pixel(image, 0, 0), c.face ? kEyes : Pixel(bustup.GetBodyImage(), 0, 0));
    EXPECT_EQ(Pixel(image, 10, 20), Pixel(bustup.GetBodyImage(), 10, 20));
  }
  sp.freeSightEnabled = 0;
  sp.freeSightView = 0;
  CBustupObject bustup;
  // A picture name has twelve characters, ten for the body and two for the face. One digit short
  // is refused like a null name, and the object stays without a name.
  EXPECT_FALSE(bustup.LoadImage(u"bu01u0000a0"));
  EXPECT_FALSE(bustup.LoadImage(nullptr));
  EXPECT_TRUE(bustup.GetPictureName().empty());
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a01"));
  EXPECT_EQ(bustup.LoadBody(u"bu01u0000a"), 0);  // the same body loads nothing
  // LoadBody returns 1 for a newly loaded body, 0 for the one already there and -1 for a malformed
  // name. The refusal leaves the loaded body in place, as the zoom and mask answers below show.
  EXPECT_EQ(bustup.LoadBody(u"bu01u0"), -1);
  EXPECT_TRUE(bustup.IsZoomable());
  EXPECT_EQ(bustup.GetMaskName(), u"bu01u0000am");
}

// In bu02u0050a the digit at index 5 is the level, the next two are the wear and the one after is
// the variant. LoadBody replaces the level digit with the one picked from the override and the
// table.
TEST_F(BustupTest, WearTableSetsTheStartingLevelAndMarksTheCostumeSeen) {
  for (char level = '0'; level <= '5'; ++level) {
    if (level == '4') continue;  // no level-4 picture: the search goes on to '5'
    Graphic(std::string("bu02u") + level + "050a", testing_support::MakeBmp32(4, 4, 0xFF000000u | static_cast<uint32_t>(level)));
  }
    CSystemParameter& sp = GetSystemParameter();
  // The override and the level of wear 0 count from one, with 0 for not set, while a costume's own
  // level is the digit itself. So override 3 gives '2', common level 4 gives '3' and own level 2
  // gives '2'. Override 7 would be '6', past the last level, and ends at '0'.
  struct Case {
    int override;
    uint8_t nude, level, commonLevel;
    char16_t digit;
  } cases[] = {
      {3, 1, 0, 4, u'2'},  // the common override wins over everything
      {0, 1, 3, 4, u'0'},  // a nude costume starts plain
      {0, 0, 2, 0, u'2'},
      {0, 0, 2, 4, u'3'},  // the level of wear 0 is one level for every costume
      {0, 0, 4, 0, u'5'},
      {0, 0, 9, 0, u'0'},  // beyond '5' the name's own digit stays
      {7, 0, 0, 0, u'0'},
  };
  for (const Case& c : cases) {
    sp.wearTable.assign(3, std::vector<WearEntry>(6));
    sp.wearOverride = c.override;
    sp.wearTable[1][5].nude = c.nude;
    sp.wearTable[1][5].level = c.level;
    sp.wearTable[1][0].level = c.commonLevel;
    CBustupObject bustup;
    ASSERT_EQ(bustup.LoadBody(u"bu02u0050a"), 1);
    EXPECT_EQ(bustup.GetBodyName()[5], c.digit) << c.override << " " << int(c.level) << " " << int(c.commonLevel);
    // Loading marks the wear that was shown and leaves its neighbour unmarked.
    EXPECT_EQ(GetWearSeen(sp, 1, 5), 1);
    EXPECT_EQ(GetWearSeen(sp, 1, 4), 0);
  }
  // This entry comes from the row with level 4: the search misses 4050a, logs it and then finds
  // 5050a.
  EXPECT_TRUE(log.Contains(u"CResourceManager::Search : 指定された素材は登録されていません : bu02u4050a\n"));

  // A character or wear outside the table: level 0 whatever the override, nothing marked.
  sp.wearTable.assign(1, std::vector<WearEntry>(2));
  sp.wearOverride = 4;
  CBustupObject outside;
  // The name asks for level 3 and override 4 would also give '3', so a '0' in the body name proves
  // that both were set aside.
  ASSERT_EQ(outside.LoadBody(u"bu02u3050a"), 1);
  EXPECT_EQ(outside.GetBodyName(), u"bu02u0050a");
  EXPECT_EQ(GetWearSeen(sp, 1, 5), 0);
  // Row 0 exists here but has two wears, so wear 2 is the first index past its end.
  EXPECT_EQ(GetWearSeen(sp, 0, 2), 0);
  // -1 means that there is no such entry, for a wear past the row as well as for a negative
  // character.
  EXPECT_EQ(GetWearDefaultLevel(sp, 0, 2), -1);
  EXPECT_EQ(GetWearDefaultLevel(sp, -1, 0), -1);
  sp.wearTable[0][1].level = 3;
  EXPECT_EQ(GetWearDefaultLevel(sp, 0, 1), 3);
}

TEST_F(BustupTest, AMissingBodyFailsWithAMessageBoxAndAMissingFaceShowsTheBodyAlone) {
  testing_support::HeadlessGameWindow window;
  window.Install(u"テスト");
  CBustupObject bustup;
  EXPECT_FALSE(bustup.LoadImage(u"bu09u0000a01"));
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  // The message names the last body tried: the search starts at level 0 and climbs to level 5
  // before it gives up.
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"立ち絵の読み込みに失敗しました : bu09u5000a\n");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, u"テスト");
  EXPECT_TRUE(bustup.GetPictureName().empty());

  // No face under the name nor its plain form: the body alone, no blink.
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a07"));
  // A missing face leaves neither pixels nor child layers, so nothing of an earlier face could be
  // drawn over the body.
  EXPECT_EQ(bustup.GetFaceImage().pixels, nullptr);
  EXPECT_EQ(bustup.GetFaceImage().childCount, 0u);
  EXPECT_FALSE(bustup.IsBlinking());
  EXPECT_EQ(Pixel(*bustup.GetImage(), 0, 0), kBodyFace);
  // A face found only in its plain form (level 0, wear 00, variant 1).
  Graphic("bu01u3012a", testing_support::MakeBmp32(20, 30, kBodyFace));
  dir.WriteFile("graphics/bu01u0001a01.gvs", Solid(2, 2, kFaceBase));
  scene_testing::PrepareGame(100, 60);
  GetSystemParameter().wearOverride = 4;
  // Override 4 turns the body into bu01u3012a. No face has that name, so the one found is
  // bu01u0001a01, which shares neither level, wear nor variant with the body.
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0012a01"));
  EXPECT_EQ(bustup.GetBodyName(), u"bu01u3012a");
  EXPECT_EQ(Pixel(*bustup.GetImage(), 0, 0), kFaceBase);
  EXPECT_FALSE(bustup.IsBlinking());  // a single picture does not blink
}

TEST_F(BustupTest, BlinkRunsInTheWaitingModesAndPausesAfterEachBlink) {
  CBustupObject bustup;
  bustup.SetPosition(10, 5);
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a01"));
  // This refers into the bustup's own face image, so the checks below see each frame change
  // without fetching it again. It must not be used after another picture is loaded.
  const UDIB& eyes = bustup.GetFaceImage().children[1];
  EXPECT_EQ(eyes.frameCount, 4u);
  EXPECT_EQ(eyes.cellHeight, 2);
  CSystemParameter& sp = GetSystemParameter();
  // The eyes must stand still in these modes. Mode 8 is among them, but starts to blink below once
  // the replay flag is set.
  for (int mode : {0, 5, 6, 7, 8, 9, 10}) {
    sp.coreMode = mode;
    bool changed = false;
    bustup.Update(&changed);
    EXPECT_FALSE(changed) << mode;
  }
  sp.coreMode = 8;
  GetPlayFlags().current = kPlayReplay;  // the museum's viewer
  // The seed makes the random pause repeatable; the check at the end accepts either of its two
  // ranges.
  platform::SeedRand(7);
  // An inverted rectangle counts as empty, so after the update it holds exactly what was marked:
  // the eyes cell of 4 x 2 at (10, 5), which ends at (14, 7).
  sp.dirtyRect = {1000, 1000, 0, 0};
  bool changed = false;
  bustup.Update(&changed);  // a new face blinks at once
  EXPECT_TRUE(changed);
  EXPECT_EQ(eyes.frame, 1u);
  EXPECT_EQ(sp.dirtyRect.left, 10);
  EXPECT_EQ(sp.dirtyRect.top, 5);
  EXPECT_EQ(sp.dirtyRect.right, 14);
  EXPECT_EQ(sp.dirtyRect.bottom, 7);
  sp.coreMode = 3;
  ResetPlayFlags();
  // Each round updates twice: first with no time passed, when the frame must hold, then 50 ms
  // later, when it must advance. Frame 0 closes the blink and starts the pause.
  for (uint32_t frame : {2u, 3u, 0u}) {
    changed = false;
    bustup.Update(&changed);
    EXPECT_FALSE(changed);  // 50 ms between the frames of a blink
    clock.clock.Advance(50);
    bustup.Update(&changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(eyes.frame, frame);
  }
  // The pause after the blink is 4 to 6 s or 0.2 to 1 s.
  uint32_t waited = 0;
  // The limit of 7000 ms lies above the longest pause, so a blink that never returns ends the loop
  // and fails the check. Time moves in steps of 10 ms, hence the upper bounds of 1010 and 6010.
  while (eyes.frame == 0 && waited < 7000) {
    clock.clock.Advance(10);
    waited += 10;
    bustup.Update(&changed);
  }
  EXPECT_TRUE((waited >= 200 && waited <= 1010) || (waited >= 4000 && waited <= 6010)) << waited;
  EXPECT_EQ(eyes.frame, 1u);
}

TEST_F(BustupTest, AStripOfThreeEyesCyclesWithoutPauses) {
  const std::vector<uint8_t> face = testing_support::BuildGvsComposition(20, 30, {Solid(4, 4, kFaceBase), [] {
    testing_support::GvsPicture p;
    p.width = 4;
    p.height = 6;
    p.cellWidth = 4;
    p.stripHeight = 6;
    // Three frames in 6 rows give cells of 2 rows. Unlike the strip of four, this one spends no
    // longer on frame 0 than on the others.
    p.frameCount = 3;
    p.pixels.assign(4 * 6 * 4, 0xFF);
    return testing_support::BuildGvsGraphics(p);
  }()});
  dir.WriteFile("graphics/bu01u0000a02.gvs", face);
  scene_testing::PrepareGame(100, 60);
  CBustupObject bustup;
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a02"));
  const UDIB& eyes = bustup.GetFaceImage().children[1];
  ASSERT_EQ(eyes.frameCount, 3u);
  std::vector<uint32_t> frames;
  for (int i = 0; i < 7; ++i) {
    // The changed flag is optional, so null is passed here. The first update moves to frame 1 at
    // once and each later one follows after 50 ms.
    bustup.Update(nullptr);
    frames.push_back(eyes.frame);
    clock.clock.Advance(50);
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{1, 2, 0, 1, 2, 0, 1}));
}

// The picture is 1200 rows high on a screen of 600, so 600 rows hang over. View 3 scrolls by
// freeSightPosition, and 0.5 of 600 moves the picture up by 300. Views with a fixed position use
// the table instead.
TEST_F(BustupTest, FreeSightMovesATallFacePicture) {
  Graphic("bu03u0000b", testing_support::MakeBmp32(10, 1200, kBodyFace));
  Graphic("bu03m0000b", testing_support::MakeBmp32(10, 1200, kBodyBust));
  scene_testing::PrepareGame(100, 600);
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightEnabled = 1;
  sp.freeSightView = 3;
  sp.freeSightPosition = 0.5f;
  sp.fixedPositions = {100, 200, 300};
  // An entry for a character and its last letter goes before the general list. View 1 picks the
  // second value: 900 for 3 with 'b', but 200 for 3 with 'a', which has no entry.
  sp.fixedPositionTable[{3, u'b'}] = {700, 900, 1100};
  CBustupObject bustup;
  ASSERT_TRUE(bustup.LoadImage(u"bu03u0000b01"));
  bustup.SetPosition(0, 40);
  EXPECT_EQ(bustup.GetDrawY(), 40 - 300);
  EXPECT_FLOAT_EQ(bustup.GetFreeSightRatio(), 0.0f);
  sp.freeSightView = 1;
  EXPECT_EQ(bustup.GetDrawY(), 40 - 300);  // 600 − 900
  // The fixed view is reported as a share of the overhang: 300 of 600 rows is 0.5. In view 3 the
  // ratio reads 0, although the picture is scrolled.
  EXPECT_FLOAT_EQ(bustup.GetFreeSightRatio(), 0.5f);
  EXPECT_EQ(GetFixedZoomPosition(sp, 3, u'b'), 900);
  EXPECT_EQ(GetFixedZoomPosition(sp, 3, u'a'), 200);
  sp.freeSightView = 5;
  EXPECT_EQ(GetFixedZoomPosition(sp, 3, u'b'), -1);
  sp.freeSightView = 1;
  sp.freeSightEnabled = 0;
  EXPECT_EQ(bustup.GetDrawY(), 40);
  CBustupObject bust;
  sp.freeSightEnabled = 1;
  ASSERT_TRUE(bust.LoadImage(u"bu03m0000b01"));
  bust.SetPosition(0, 40);
  EXPECT_EQ(bust.GetDrawY(), 40);  // only face pictures scroll
  // 600 minus the smallest int does not fit in an int, so the offset has to be limited before it
  // is added to the position.
  sp.fixedPositionTable[{3, u'b'}] = {0, std::numeric_limits<int>::min(), 0};
  EXPECT_EQ(bustup.GetDrawY(), 40 + (1 << 29));  // an absurd setting is held at a large offset
}

TEST_F(BustupTest, RebuildFollowsTheViewAndThumbnailsShowThePlainLevel) {
  Graphic("bu01u2000a", testing_support::MakeBmp32(20, 30, 0xFF222222u));
  Graphic("bu01m2000a", testing_support::MakeBmp32(20, 30, 0xFF333333u));
  dir.WriteFile("graphics/bu01u2000a01.gvs", testing_support::BuildGvsComposition(20, 30, {Solid(4, 4, 0xFF444444u)}));
  scene_testing::PrepareGame(100, 60);
  CSystemParameter& sp = GetSystemParameter();
  // Override 3 selects level 2, which has its own body and face. The mask keeps the level digit of
  // the requested name, so it stays bu01u0000am.
  sp.wearOverride = 3;
  CBustupObject bustup;
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a01"));
  EXPECT_EQ(bustup.GetBodyName(), u"bu01u2000a");
  EXPECT_EQ(bustup.GetMaskName(), u"bu01u0000am");
  // RebuildPicture works out the body name again and returns true when that leads to a different
  // picture, so calling it without a change costs no reload.
  EXPECT_FALSE(bustup.RebuildPicture());  // nothing changed
  sp.freeSightView = 1;
  ASSERT_TRUE(bustup.RebuildPicture());
  EXPECT_EQ(bustup.GetBodyName(), u"bu01m2000a");
  EXPECT_EQ(Pixel(*bustup.GetImage(), 0, 0), 0xFF333333u);  // the bust view has no face
  sp.freeSightView = 0;
  ASSERT_TRUE(bustup.RebuildPicture());
  EXPECT_EQ(Pixel(*bustup.GetImage(), 0, 3), 0xFF444444u);  // the face at the body's level
  EXPECT_EQ(Pixel(*bustup.GetImage(), 10, 20), 0xFF222222u);

  UDIB screen;
  ASSERT_TRUE(screen.Create(100, 60, 0));
  // The picture starts at (5, 5), so screen (15, 25) is its pixel (10, 20) on the bare body and
  // screen (5, 8) is its pixel (0, 3) on the face base.
  bustup.SetPosition(5, 5);
  GetPlayFlags().current = kPlayThumbnail;
  bustup.Draw(screen, 0, 0);
  // The drawn colours; the screen keeps its own alpha.
  EXPECT_EQ(Pixel(screen, 15, 25) & 0xFFFFFF, kBodyFace & 0xFFFFFF);  // the plain body
  EXPECT_EQ(Pixel(screen, 5, 8) & 0xFFFFFF, kFaceBase & 0xFFFFFF);    // and its face
  ResetPlayFlags();
  // Without this, pixels left from the thumbnail could pass for the result of the second drawing.
  screen.Clear();
  bustup.Draw(screen, 0, 0);
  EXPECT_EQ(Pixel(screen, 15, 25) & 0xFFFFFF, 0x222222u);
  EXPECT_EQ(Pixel(screen, 5, 8) & 0xFFFFFF, 0x444444u);
  EXPECT_EQ(bustup.GetBodyImage().Width(), 20);
  // Drawing the plain level for the thumbnail must not replace the loaded body, which is still the
  // one of level 2.
  EXPECT_EQ(Pixel(bustup.GetBodyImage(), 0, 0), 0xFF222222u);
}

TEST_F(BustupTest, TheLayerManagerShowsSavesAndRebuildsStandingPictures) {
  CGVXXObjectManagerBasic scene;
  ASSERT_NE(scene.CreateLayer(3, u"bu01u0000a01", 4, 5, 0), nullptr);
  ASSERT_NE(scene.CreateLayer(3, u"bu01f0000a01", 6, 7, 0), nullptr);  // the same character: reused
  EXPECT_EQ(scene.CountLayers(), 1);
  UDIBNode* node = scene.GetNode(0);
  // The layer is named after the first four characters, the character's part of the name. That is
  // how the second call finds the same layer although its view letter differs.
  EXPECT_EQ(node->name, u"bu01");
  auto* bustup = dynamic_cast<CBustupObject*>(node->object.get());
  ASSERT_NE(bustup, nullptr);
  EXPECT_EQ(bustup->GetPictureName(), u"bu01f0000a01");

  SaveWriter out;
  ASSERT_TRUE(scene.Save(out));
  CGVXXObjectManagerBasic loaded;
  SaveReader in(out.Bytes());
  ASSERT_TRUE(loaded.Load(in));
  auto* back = dynamic_cast<CBustupObject*>(loaded.GetNode(0)->object.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(loaded.GetNode(0)->name, u"bu01");
  EXPECT_EQ(back->GetPictureName(), u"bu01f0000a01");
  // The position is the one from the second CreateLayer call, so reusing a layer also moves it.
  EXPECT_EQ(back->GetX(), 6);

  // A layer that never showed a picture is saved under its layer name and loads as failed.
  ASSERT_NE(scene.CreateLayer(3, u"bu05", 0, 0, 0), nullptr);
  EXPECT_EQ(scene.GetNode(1)->state, -2);
  SaveWriter withFailed;
  ASSERT_TRUE(scene.Save(withFailed));
  CGVXXObjectManagerBasic again;
  SaveReader failedIn(withFailed.Bytes());
  ASSERT_TRUE(again.Load(failedIn));
  EXPECT_EQ(again.GetNode(1)->name, u"bu05");
  EXPECT_EQ(again.GetNode(1)->state, -2);
  scene.SetLayerState(1, -1);

  // Back to a 'u' name, because an 'f' picture ignores the view and a refresh would find nothing
  // to change.
  ASSERT_NE(scene.CreateLayer(3, u"bu01u0000a01", 0, 0, 0), nullptr);
  EXPECT_FALSE(scene.RefreshBustups());
  GetSystemParameter().freeSightView = 1;
  EXPECT_TRUE(scene.RefreshBustups());
  // The pointer was taken before the save, so this also shows that the layer kept its object while
  // its picture was replaced.
  EXPECT_EQ(bustup->GetBodyName(), u"bu01m0000a");
}

}  // namespace

namespace {

// This test runs without the fixture, so it sets the shared parameters itself and must put view
// and mode back before it ends.
TEST(SampleStandingPicturesTest, TheSampleGamesPicturesListAndAnimationLoad) {
  TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  ASSERT_TRUE(AddStandingPictures(game));
  scene_testing::PrepareGame(800, 600);
  CSystemParameter& sp = GetSystemParameter();
  sp.freeSightEnabled = 0;
  sp.freeSightView = 0;
  sp.coreMode = 1;

  CBustupObject bustup;
  ASSERT_TRUE(bustup.LoadImage(u"bu01u0000a01"));
  EXPECT_TRUE(bustup.IsBlinking());
  EXPECT_EQ(bustup.GetFaceImage().children[1].frameCount, 4u);
  bool changed = false;
  // A newly loaded face blinks on its first update, so no clock is needed here.
  bustup.Update(&changed);
  EXPECT_TRUE(changed);
  sp.freeSightView = 2;
  EXPECT_TRUE(bustup.RebuildPicture());
  EXPECT_EQ(bustup.GetBodyName(), u"bu01d0000a");
  sp.freeSightView = 0;
  sp.coreMode = 0;

  BustupList list;
  ASSERT_EQ(LoadBustupList(list), 0);
  ASSERT_EQ(list.entries.size(), 1u);
  ASSERT_EQ(list.entries[0].size(), 2u);
  // The first group holds the two bodies of one picture, the normal view and the bust view.
  EXPECT_EQ(list.entries[0][0], (std::vector<std::u16string>{u"bu01u0000a", u"bu01m0000a"}));
  // The museum's viewer shows each listed name as a picture of its own.
  for (const BustupList::Group& group : list.entries[0])
    for (const std::u16string& name : group) EXPECT_TRUE(HasGraphic(name));

  AnimationDefinition def;
  ASSERT_TRUE(def.Load(u"bu_enter", 0));
  KeyFrame key;
  // At 15 the entrance has arrived: no sideways offset is left and the picture is fully opaque.
  ASSERT_TRUE(def.GetKeyFrame(15, key));
  EXPECT_EQ(key.x, 0);
  EXPECT_DOUBLE_EQ(key.opacity, 1.0);
}

}  // namespace
