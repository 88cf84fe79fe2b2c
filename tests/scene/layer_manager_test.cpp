// The layer manager: every layer command with its log lines, actions, and the saved layer list.
#include <gtest/gtest.h>

#include <functional>

#include "core/play_flags.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/text/text.h"
#include "platform/text/text.h"
#include "scene/bustup_object.h"
#include "scene/button_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "scene/image_object.h"
#include "scene_test_support.h"
#include "script/save_stream.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

// Opens the manager to the tests: the list as text, the saved bytes, and the names passed to the
// protected RecordSeen hook.
class Manager : public CGVXXObjectManagerBasic {
 public:
  std::vector<std::u16string> seen;
  // Writes each layer from bottom to top as name, colon and state + 2, since states go down to -2:
  // 0 is a layer that failed to load, 1 a hidden one, 2 a shown one.
  std::u16string Order() const {
    std::u16string out;
    for (UDIBNode* n = GetFirstNode(); n != GetSentinel(); n = n->next) {
      out += n->name + u":" + std::u16string(1, static_cast<char16_t>(u'0' + (n->state + 2))) + u" ";
    }
    return out;
  }
  // Expects the save to succeed, so tests of a refused save call Save themselves.
  std::vector<uint8_t> Saved() {
    SaveWriter out;
    EXPECT_TRUE(Save(out));
    return out.Take();
  }

 protected:
  void RecordSeen(const char16_t* name) override { seen.push_back(name); }
};

class LayerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All of these are 10 high; only "wide" is 40 across, the others 20. The placement tests work
    // out their positions from these sizes.
    for (const char* name : {"bg01", "bg02", "ev01", "cut", "chara", "wide"}) {
      scene_testing::WriteGraphic(dir, name, testing_support::MakeBmp32(name[0] == 'w' ? 40 : 20, 10, 0xFF000000u));
    }
    scene_testing::WriteGraphic(dir, "btn", testing_support::MakeBmp32(4, 8, 0xFF000000u));
    // All 32 mask pixels have index 1, so the whole button area reacts to the cursor.
    scene_testing::WriteGraphic(dir, "btn_hit", testing_support::MakeBmp8(4, 8, std::vector<uint8_t>(32, 1), {0, 0xFFFFFF}));
    scene_testing::PrepareGame(100, 60);
    GetConfiguration().Clear();
    GetSystemParameter().cutInEnabled = 1;
    ResetPlayFlags();
  }
  // The switch and the play flags are global, so they are put back here for the tests that run
  // next.
  void TearDown() override {
    GetSystemParameter().cutInEnabled = 1;
    ResetPlayFlags();
  }
  // The node keeps ownership; the pointer is good only while that layer keeps this object.
  IDIBObject* Object(int index) { return m.GetNode(index)->object.get(); }

  // The order of these members matters: the log capture is built from dir, and the manager comes
  // last so that it is destroyed before the clock and the folder.
  TempDir dir;
  scene_testing::LogCapture log{dir};
  platform::ScopedManualClock clock{5000};
  Manager m;
};

TEST_F(LayerManagerTest, CreateLayerRefusesNullAndDoubleStarNames) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  EXPECT_EQ(m.CreateLayer(2, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(m.CreateLayer(2, u"**ev01", 0, 0, 0), nullptr);
  // A background normally clears the scene. The refusal has to come before that, or ev01 would be
  // gone from the order checked below.
  EXPECT_EQ(m.CreateLayer(1, u"**bg01", 0, 0, 0), nullptr);
  EXPECT_EQ(m.CreateLayer(7, u"ev01", 0, 0, 0), nullptr);
  EXPECT_EQ(m.Order(), u"ev01:2 ");
}

TEST_F(LayerManagerTest, BackgroundClearsAndImagesOfTheSameNameMoveToTheTop) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  ASSERT_NE(m.CreateLayer(1, u"bg01", 0, 0, 0), nullptr);
  EXPECT_EQ(m.Order(), u"bg01:2 ");
  m.CreateLayer(2, u"ev01", 5, 6, 0);
  m.CreateLayer(2, u"cut", 0, 0, 0);
  UDIB* picture = m.GetNode(1)->Basic()->GetImage();
  picture->opacity = 77;  // a reload would put it back to 255
  // The layer is found by name and reused with its loaded picture. It takes the new position and
  // the top place, but the -1 passed as its state does not hide it.
  UDIBNode* again = m.CreateLayer(2, u"ev01", 30, 40, -1);
  EXPECT_EQ(m.Order(), u"bg01:2 cut:2 ev01:2 ");
  EXPECT_EQ(again->object->GetX(), 30);
  EXPECT_EQ(again->object->GetDrawY(), 40);
  EXPECT_EQ(again->Basic()->GetImage()->opacity, 77);
  // "reserved" is exempt from the reuse by name: both calls add a layer, which makes 3 + 2 = 5.
  m.CreateLayer(2, u"reserved", 0, 0, 0);
  m.CreateLayer(2, u"reserved", 0, 0, 0);
  EXPECT_EQ(m.CountLayers(), 5);
  m.CreateLayer(2, u"missing", 0, 0, 0);
  EXPECT_EQ(m.GetNode(5)->state, -2);
  // A name is recorded on each call, also when the layer is reused and when its picture fails to
  // load.
  EXPECT_EQ(m.seen, (std::vector<std::u16string>{u"ev01", u"bg01", u"ev01", u"cut", u"ev01", u"reserved",
                                                  u"reserved", u"missing"}));
}

TEST_F(LayerManagerTest, NoSeenMarksWhileAThumbnailIsDrawn) {
  GetPlayFlags().current = kPlayThumbnail;
  m.CreateLayer(1, u"bg01", 0, 0, 0);
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  m.SetLayerImage(2, u"cut", 145, 0, 0);
  m.ReplaceLayerImage(0, u"bg02");
  EXPECT_TRUE(m.seen.empty());
  // With the flag cleared the same command records again, which shows that only the flag held the
  // names back.
  ResetPlayFlags();
  m.ReplaceLayerImage(0, u"bg01");
  EXPECT_EQ(m.seen, (std::vector<std::u16string>{u"bg01"}));
}

TEST_F(LayerManagerTest, CutInsFollowTheSwitch) {
  GetSystemParameter().cutInEnabled = 0;
  m.CreateLayer(11, u"cut", 0, 0, 0);
  EXPECT_EQ(m.GetNode(0)->state, -1);
  // An explicit show command overrides the switch, which is still off here.
  EXPECT_TRUE(m.ShowLayersOfType(11, true));
  EXPECT_EQ(m.GetNode(0)->state, 0);
  m.SetLayerImage(1, u"ev01", 11, 0, 0);
  EXPECT_EQ(m.GetNode(1)->state, -1);
  GetSystemParameter().cutInEnabled = 1;
  // The switch is read again when the picture is replaced, so the layer hidden under the old
  // setting becomes visible.
  EXPECT_TRUE(m.ReplaceLayerImage(1, u"cut"));
  EXPECT_EQ(m.GetNode(1)->state, 0);
  EXPECT_EQ(m.GetNode(1)->name, u"cut");
}

TEST_F(LayerManagerTest, SetLayerImagePadsWithHiddenReservedLayers) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  m.CreateLayer(2, u"cut", 0, 0, 0);
  // The list has 2 layers, so indices 2 to 4 are filled with hidden placeholders and the picture
  // lands exactly at index 5.
  UDIBNode* node = m.SetLayerImage(5, u"chara", 2, 7, 8);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(m.Order(), u"ev01:2 cut:2 reserved:1 reserved:1 reserved:1 chara:2 ");
  EXPECT_EQ(m.GetNode(5), node);
  EXPECT_EQ(node->object->GetX(), 7);
  // An existing layer of another type gets a new object of the type's class.
  node = m.SetLayerImage(0, u"btn", 160, 1, 2);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(dynamic_cast<CButtonObject*>(node->object.get()), nullptr);
  EXPECT_EQ(node->type, 160);
  EXPECT_EQ(node->state, 0);
  // A negative index is taken as 0. The failed load still takes the layer over and marks it with
  // state -2 instead of removing it.
  node = m.SetLayerImage(-4, u"missing", 2, 0, 0);
  EXPECT_EQ(node->state, -2);
  EXPECT_EQ(m.GetNode(0), node);
  // A standing picture takes the layer over; a name that is no picture name fails to load.
  node = m.SetLayerImage(1, u"chara", 3, 0, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->state, -2);
  EXPECT_EQ(node->type, 3);
  // The layer does not keep the name it was given: "chara" is stored as "buar".
  EXPECT_EQ(node->name, u"buar");
  EXPECT_NE(dynamic_cast<CBustupObject*>(node->object.get()), nullptr);
}

TEST_F(LayerManagerTest, BottomLayersStandOnTheBottomEdge) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  // Index 0 means 1: the list is padded to one layer and the picture appended as the second.
  UDIBNode* node = m.CreateLayer(14, u"wide", 50, 0, 0);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(m.GetNode(1), node);
  // half = 20; x = 100 / 2 - trunc(20 * 50 / -100.0) - 20 = 40; y = 60 - 10.
  EXPECT_EQ(node->object->GetX(), 40);
  EXPECT_EQ(node->object->GetY(), 50);
  // For type 14 the third argument is a percentage of half the picture's width and the fourth is
  // the layer index. Index 4 on a list of 2 needs two placeholders first.
  node = m.CreateLayer(14, u"chara", -50, 4, 0);
  EXPECT_EQ(m.Order(), u"ev01:2 wide:2 reserved:1 reserved:1 chara:2 ");
  // Half of 20 is 10, and -50 percent of it moves the picture 5 to the left: 50 - 5 - 10 = 35.
  EXPECT_EQ(node->object->GetX(), 100 / 2 - 5 - 10);
  // Taking over a button layer makes it a plain image.
  m.SetLayerImage(2, u"btn", 160, 0, 0);
  // Index 2 exists already, so the layer is replaced in place and nothing is padded. Its state -1
  // is applied here.
  node = m.CreateLayer(14, u"ev01", 0, 2, -1);
  EXPECT_EQ(m.GetNode(2), node);
  EXPECT_EQ(node->type, 14);
  EXPECT_EQ(node->state, -1);
  // typeid needs the object, not a pointer to it, to give the real class. A dynamic_cast would not
  // do for this check because it also accepts derived classes.
  const IDIBObject& object = *node->object;
  EXPECT_EQ(typeid(object), typeid(CImageObject));
  EXPECT_EQ(node->object->GetX(), 40);
}

TEST_F(LayerManagerTest, RefusedCommandsLogTheirLines) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  // Layer 1 is a filter: it exists, yet it has no picture to replace and no frame to set, so those
  // commands refuse it.
  m.AddFilter(kFilterBlur, 1, 2, 0);
  struct Case {
    std::function<void()> command;
    const char16_t* line;
  } cases[] = {
      {[&] { m.SetLayerImage(3, nullptr, 2, 0, 0); }, u"image 3, NULL : ファイル名が指定されていない、または存在しません\n"},
      {[&] { m.SetLayerImage(3, u"ev01", 13, 0, 0); }, u"image 3, \"ev01\", 13 : 指定できない種類です\n"},
      {[&] { m.ReplaceLayerImage(4, nullptr); }, u"image 4, NULL : ファイル名が指定されていない、または存在しません\n"},
      {[&] { m.ReplaceLayerImage(9, u"cut"); }, u"image 9, \"cut\" : 存在しない、または置き換え不可能なlayerです\n"},
      {[&] { m.ReplaceLayerImage(1, u"cut"); }, u"image 1, \"cut\" : 存在しない、または置き換え不可能なlayerです\n"},
      {[&] { m.SetLayerState(7, -1); }, u"image 7, DEL : 存在しないlayerです\n"},
      {[&] { m.SetLayerState(7, 0); }, u"image 7, OFF : 存在しないlayerです\n"},
      {[&] { m.SetLayerState(1, 1); }, u"image 1, ON : 存在しないlayerです\n"},
      {[&] { m.SetLayerState(7, 5); }, u"image 7, *unknown state* : 存在しないlayerです\n"},
      {[&] { m.SwapLayers(0, 5); }, u"image 0, 5 : layer2は存在しません\n"},
      {[&] { m.SwapLayers(-1, 1); }, u"image -1, 1 : layer1は存在しません\n"},
      {[&] { m.SwapLayers(1, 1); }, u"image 1, 1 : 同じlayerです\n"},
      {[&] { m.SetLayerFrame(6, 2, 0); }, u"image 6, 2 : 存在しないlayerです\n"},
      {[&] { m.SetLayerFrame(1, 2, 0); }, u"image 1, 2 : 変更できないlayerです\n"},
      {[&] { m.StartAction(8, 1, 10, 0, 0, 1); }, u"image action : 存在しない、または変更できないlayerです(layer8)\n"},
      {[&] { m.StartAction(0, 1, 10, 3, 4, 1); }, u"image action : type:1, name:ev01, time:10, var1:3, var2:4, count:1\n"},
      {[&] { m.StartAnimation(0, nullptr, 0); }, u"image action : scriptが指定されていません\n"},
      {[&] { m.StartAnimation(0, u"walk", 2); }, u"image action : no:0, name:ev01, script:walk\n"},
      {[&] { m.StopAction(5); }, u"action STOP, 5: 存在しないlayerです\n"},
  };
  for (const Case& c : cases) {
    // The commands run one after another on the same scene, so the order checked at the end covers
    // all of them together. The accepted action and the "walk" animation log their parameters
    // instead of a refusal.
    c.command();
    EXPECT_TRUE(log.Contains(c.line)) << platform::text::ToUtf8(c.line);
  }
  EXPECT_EQ(m.Order(), u"ev01:2 blur:2 ");
}

TEST_F(LayerManagerTest, StatesFramesAndSwaps) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  m.CreateLayer(2, u"cut", 0, 0, 0);
  m.CreateLayer(2, u"chara", 0, 0, 0);
  // The command's numbers are not the stored states: 0 hides the layer and stores -1, 1 shows it
  // and stores 0, -1 deletes it. An unknown number such as 9 changes nothing.
  m.SetLayerState(0, 0);
  m.SetLayerState(1, 1);
  m.SetLayerState(2, 9);
  EXPECT_EQ(m.Order(), u"ev01:1 cut:2 chara:2 ");
  EXPECT_TRUE(m.SwapLayers(2, 0));
  EXPECT_FALSE(m.SwapLayers(0, 3));
  EXPECT_EQ(m.Order(), u"chara:2 cut:2 ev01:1 ");
  // Selects frame 1 of a strip of 2. The picture is 10 high, so a cell is 5 high and the second
  // one starts at row 5.
  m.SetLayerFrame(0, 1, 2);
  UDIB* image = m.GetNode(0)->Basic()->GetImage();
  EXPECT_EQ(image->frameCount, 2u);
  EXPECT_EQ(image->cellY, 5);
  m.SetLayerFrame(0, 2, 0);  // out of the strip: unchanged
  EXPECT_EQ(image->frame, 1u);
  m.SetLayerState(1, -1);
  EXPECT_EQ(m.Order(), u"chara:2 ev01:1 ");
  // Type 0 creates nothing; it removes the layer of that name.
  m.CreateLayer(0, u"chara", 0, 0, 0);
  EXPECT_EQ(m.Order(), u"ev01:1 ");
}

TEST_F(LayerManagerTest, DeletingALayerCancelsOnlyItsActions) {
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  m.CreateLayer(2, u"cut", 0, 0, 0);
  m.StartAction(0, 0, 10, 11, 12, 1);
  m.StartAction(1, 0, 10, 21, 22, 1);
  EXPECT_TRUE(m.IsActionRunning());
  // Held as a pointer because deleting layer 0 moves this layer from index 1 to index 0.
  IDIBObject* cut = Object(1);
  m.SetLayerState(0, -1);
  bool changed = false;
  m.Update(&changed);  // the first step starts the move
  // One second is far more than the move's time of 10, so the next update finishes it.
  clock.clock.Advance(1000);
  m.Update(&changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(cut->GetX(), 21);  // the other layer's move went on to its end
  EXPECT_FALSE(m.IsActionRunning());

  m.StartAction(0, 0, 10, 50, 50, 1);
  m.CreateLayer(0, u"no such layer", 0, 0, 0);  // removing an unknown name cancels every action
  m.Update(&changed);
  EXPECT_EQ(cut->GetX(), 21);
  EXPECT_EQ(m.CountActions(), 0u);

  m.StartAction(0, 0, 0, 3, 4, 1);  // a move of time 0 is done at once
  EXPECT_EQ(m.CountActions(), 0u);
  EXPECT_EQ(cut->GetX(), 3);
  m.StartAction(0, 4, 10, 3, 4, 1);  // no such action type
  EXPECT_EQ(m.CountActions(), 0u);
}

// Builds a scene of every layer type that can be made now.
void BuildScene(Manager& m) {
  m.CreateLayer(1, u"bg01", 0, 0, 0);
  m.CreateLayer(2, u"ev01", 5, -6, 0);
  m.CreateLayer(11, u"cut", 1, 2, 0);
  m.AddFilter(kFilterBlackout, 128, 0, 0);
  // Four layers exist, so index 4 is one past the end and the picture is appended without padding.
  m.SetLayerImage(4, u"chara", 145, 8, 9);
  m.SetLayerImage(5, u"ev01", 2, 10, 10);  // a second layer of the same name
  m.CreateLayer(160, u"btn", 30, 31, -1);
  m.CreateLayer(2, u"missing", 0, 0, 0);
  // Eight layers exist and index 9 is asked for, which puts the placeholder at 8 and this picture
  // at 9.
  m.CreateLayer(14, u"wide", 25, 9, 0);  // after one hidden "reserved" layer
  m.AddFilter(kFilterGrayscale, 0, 0, -1);
  m.SetLayerFrame(9, 1, 2);
  // Opacity is set on ev01 while it is still at index 1; after the swap below it is at index 0,
  // where the loaded scene is checked.
  m.GetNode(1)->Basic()->GetImage()->opacity = 99;
  m.SwapLayers(0, 1);  // the background is no longer first
}

TEST_F(LayerManagerTest, SaveAndLoadRestoreTheSceneAsItWas) {
  BuildScene(m);
  const std::u16string order = m.Order();
  EXPECT_EQ(order, u"ev01:2 bg01:2 cut:2 blackout:2 chara:2 ev01:2 btn:1 missing:0 reserved:1 wide:2 grayscale:1 ");
  const std::vector<uint8_t> saved = m.Saved();

  Manager loaded;
  // Gives the target a layer of its own, so the comparison also shows that a load replaces the old
  // scene rather than adding to it.
  loaded.CreateLayer(2, u"cut", 0, 0, 0);
  SaveReader in(saved);
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_EQ(loaded.Order(), order);
  // The one change a trip makes: the empty picture of the failed layer comes back with one frame.
  std::vector<uint8_t> again = loaded.Saved();
  ASSERT_EQ(again.size(), saved.size());
  // This position depends on the records before the failed layer, names included. Work it out
  // again when BuildScene or the record layout changes.
  const std::size_t failedFrameCount = 692 + 44;
  EXPECT_EQ(saved[failedFrameCount], 0);
  EXPECT_EQ(again[failedFrameCount], 1);
  // With the one expected difference undone, all other bytes must be equal.
  again[failedFrameCount] = 0;
  EXPECT_EQ(again, saved);
  EXPECT_EQ(loaded.GetNode(1)->type, 1);
  EXPECT_EQ(loaded.GetNode(9)->type, 14);
  EXPECT_EQ(loaded.GetNode(4)->type, 145);
  EXPECT_EQ(loaded.GetNode(3)->p1, 128);
  EXPECT_EQ(loaded.GetNode(0)->object->GetX(), 5);
  EXPECT_EQ(loaded.GetNode(0)->Basic()->GetImage()->opacity, 99);
  EXPECT_EQ(loaded.GetNode(9)->Basic()->GetImage()->frame, 1u);
  EXPECT_EQ(loaded.GetNode(9)->object->GetX(), m.GetNode(9)->object->GetX());
  // The save holds a type number, not a class, so the loader has to build the right class from it.
  EXPECT_NE(dynamic_cast<CButtonObject*>(loaded.GetNode(6)->object.get()), nullptr);
}

TEST_F(LayerManagerTest, DamagedListsAreRefusedAndTheSceneStays) {
  BuildScene(m);
  const std::vector<uint8_t> saved = m.Saved();
  // The first layer's record starts with its type; its name follows at offset 17.
  auto with = [&](std::size_t at, std::vector<uint8_t> bytes) {
    // Overwrites bytes in a copy and keeps its size. Numbers are stored low byte first: {250, 0,
    // 0, 0} at offset 13 is a length of 250.
    std::vector<uint8_t> out = saved;
    for (std::size_t i = 0; i < bytes.size(); ++i) out[at + i] = bytes[i];
    return out;
  };
  std::vector<uint8_t> damaged[] = {
      with(13, {250, 0, 0, 0}),              // name length 250
      with(13, {0xFF, 0xFF, 0xFF, 0xFF}),    // negative name length
      with(4, {7}),                          // a state byte no layer has
      with(0, {5, 0, 0, 0}),                 // no such layer type
      with(0, {228, 0, 0, 0}),               // no such filter
      with(0, {3, 0, 0, 0}),                 // a standing picture, not available yet
      std::vector<uint8_t>(saved.begin(), saved.end() - 4),    // no end mark
      std::vector<uint8_t>(saved.begin(), saved.begin() + 60),  // cut inside a record
  };
  for (const auto& bytes : damaged) {
    Manager scene;
    scene.CreateLayer(2, u"cut", 3, 3, 0);
    scene.AddFilter(kFilterReverse, 0, 0, 0);
    // Compared as saved bytes, so a change to any saved field would show. In the case without an
    // end mark all records are good and only the end is wrong, so a load may not touch the scene
    // until the whole list has been read.
    const std::vector<uint8_t> before = scene.Saved();
    SaveReader in(bytes);
    EXPECT_FALSE(scene.Load(in));
    EXPECT_EQ(scene.Saved(), before);
    // A refused load must not mark its pictures as seen either.
    EXPECT_EQ(scene.seen, std::vector<std::u16string>{u"cut"});
  }
  // A type of 255 ends the list. On its own it is a valid empty scene, so the load succeeds and
  // removes the layers.
  std::vector<uint8_t> empty = {255, 0, 0, 0};
  SaveReader in(empty);
  EXPECT_TRUE(m.Load(in));
  EXPECT_EQ(m.CountLayers(), 0);
}

TEST_F(LayerManagerTest, SaveReportsANameTheLoaderWouldRefuse) {
  // 250 characters is the length the loader refuses. There is no such picture, but a failed layer
  // keeps its name and is saved with it.
  m.CreateLayer(2, std::u16string(250, u'a').c_str(), 0, 0, 0);
  SaveWriter out;
  EXPECT_FALSE(m.Save(out));
}

}  // namespace

namespace {

// Every scene whose save reports success loads back: a command that would leave a layer no load
// accepts refuses it at once instead.
TEST_F(LayerManagerTest, EverySaveThatReportsDoneLoadsBack) {
  dir.WriteFile("anm/grow.anm", std::string_view("<layer end=\"1\" continue=\"true\"><frame no=\"1\" scale=\"2000\" z_angle=\"30\"/></layer>"));
  dir.WriteFile("anm/huge.anm", std::string_view("<layer end=\"1\" continue=\"true\"><frame no=\"1\" scale=\"100001\"/></layer>"));
  dir.WriteFile("anm/spin.anm", std::string_view("<layer end=\"1\" continue=\"true\"><frame no=\"1\" x_angle=\"2e6\"/></layer>"));
  // Run again after the animation files are written, as SetUp prepared the game before they
  // existed.
  scene_testing::PrepareGame(100, 60);
  struct Case {
    const char* what;
    std::function<void(Manager&)> build;
    // Tells whether the command leaves a layer behind. A refused one must leave the list empty,
    // not even padded: the empty name at index 2 adds no placeholders.
    bool layerMade;
    const char16_t* logged;  // nullptr: nothing to look for
  } cases[] = {
      {"a standing picture named by 2 characters", [](Manager& s) { s.SetLayerImage(0, u"ab", 3, 0, 0); }, false,
       u"image 0, \"ab\", 3 : 立ち絵の名前が短すぎます\n"},
      {"a standing picture with an empty name", [](Manager& s) { s.SetLayerImage(2, u"", 3, 0, 0); }, false,
       u"image 2, \"\", 3 : 立ち絵の名前が短すぎます\n"},
      {"a standing picture of 3 characters over an image",
       [](Manager& s) {
         s.CreateLayer(2, u"ev01", 0, 0, 0);
         s.SetLayerImage(0, u"abc", 3, 0, 0);
       },
       true, nullptr},
      {"a standing picture that cannot be loaded", [](Manager& s) { s.SetLayerImage(0, u"abcdef", 3, 0, 0); }, true,
       nullptr},
      {"a standing picture made by a short name", [](Manager& s) { s.CreateLayer(3, u"abc", 0, 0, 0); }, false,
       nullptr},
      {"an animation scaled to 2000 %",
       [](Manager& s) { s.CreateLayer(2, u"ev01", 0, 0, 0), s.StartAnimation(0, u"grow", 0); }, true, nullptr},
      {"an animation scaled beyond what a load takes",
       [](Manager& s) { s.CreateLayer(2, u"ev01", 0, 0, 0), s.StartAnimation(0, u"huge", 0); }, true,
       u"アニメーションファイルの書式が正しくありません : huge\n"},
      {"an animation turned beyond what a load takes",
       [](Manager& s) { s.CreateLayer(2, u"ev01", 0, 0, 0), s.StartAnimation(0, u"spin", 0); }, true,
       u"アニメーションファイルの書式が正しくありません : spin\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Manager scene;
    c.build(scene);
    EXPECT_EQ(scene.CountLayers() > 0, c.layerMade);
    if (c.logged != nullptr) EXPECT_TRUE(log.Contains(c.logged));
    bool changed = false;
    // The first update starts an animation and the later ones, a second apart, carry it past its
    // single frame, so the scene is saved at rest.
    for (int step = 0; step < 3; ++step) {
      scene.Update(&changed);
      clock.clock.Advance(1000);
    }
    EXPECT_FALSE(scene.IsActionRunning());
    SaveWriter out;
    // Only a save that reports success promises a scene that loads, so the others end here.
    if (!scene.Save(out)) continue;
    Manager loaded;
    SaveReader in(out.Bytes());
    EXPECT_TRUE(loaded.Load(in));
    EXPECT_EQ(loaded.Order(), scene.Order());
    if (scene.CountLayers() > 0 && scene.GetNode(0)->Basic() != nullptr) {
      // For "grow" this checks that the scale set by the animation survives the trip and is not
      // reset by loading the picture again.
      EXPECT_EQ(loaded.GetNode(0)->Basic()->GetImage()->scale, scene.GetNode(0)->Basic()->GetImage()->scale);
    }
  }
}

TEST_F(LayerManagerTest, LayerIndexFarBeyondTheListIsCutAndPaddedAtOnce) {
  constexpr int32_t last = CGVXXObjectManagerBasic::kMaxLayers - 1;
  ASSERT_NE(m.SetLayerImage(100000, u"ev01", 2, 1, 2), nullptr);
  EXPECT_EQ(m.CountLayers(), last + 1);
  EXPECT_EQ(m.GetNode(last)->name, u"ev01");
  EXPECT_EQ(m.GetNode(0)->name, u"reserved");
  EXPECT_TRUE(log.Contains(platform::text::Format(u"image 100000 : layerの番号が大きすぎます (%dにします)\n", last)));
  Manager bottom;
  // Type 14 takes its index from the fourth argument, so the same limit has to hold on this path
  // as well.
  ASSERT_NE(bottom.CreateLayer(14, u"wide", 0, 8000, 0), nullptr);
  EXPECT_EQ(bottom.CountLayers(), last + 1);
  EXPECT_EQ(bottom.GetNode(last)->name, u"wide");
  // The fullest scene saves and loads; one layer more is neither saved nor loaded.
  Manager loaded;
  const std::vector<uint8_t> fullest = m.Saved();
  SaveReader in(fullest);
  EXPECT_TRUE(loaded.Load(in));
  EXPECT_EQ(loaded.CountLayers(), last + 1);
  // CreateLayer appends without checking the limit, so the scene can grow past it; the limit is
  // then enforced by Save and again by Load.
  m.CreateLayer(2, u"one more", 0, 0, 0);
  SaveWriter out;
  EXPECT_FALSE(m.Save(out));
  SaveReader longer(out.Bytes());
  EXPECT_FALSE(loaded.Load(longer));
  EXPECT_EQ(loaded.CountLayers(), last + 1);
}

TEST_F(LayerManagerTest, BottomCentredPlacementOfAnExtremePercentStaysInTheIntRange) {
  // Half of 1000 pixels shifted by 2^31 percent lies far beyond the int range.
  scene_testing::WriteGraphic(dir, "long", testing_support::MakeBmp32(1000, 10, 0xFF000000u));
  scene_testing::PrepareGame(100, 60);
  // Half the width is 500, and 500 * 2147483647 / 100 is about 10.7 thousand million. The sum has
  // to be made in a wider type and clamped before it is stored as an int.
  for (int32_t percent : {INT32_MAX, INT32_MIN}) {
    Manager scene;
    UDIBNode* node = scene.CreateLayer(14, u"long", percent, 1, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->object->GetX(), percent > 0 ? INT32_MAX : INT32_MIN);
    EXPECT_EQ(node->object->GetY(), 50);  // 60 high, the picture 10
  }
}

TEST_F(LayerManagerTest, AMovieThatFailsStillMakesItsLayerAndHoldsUpNoWait) {
  m.CreateLayer(2, u"bg01", 0, 0, 0);
  // Type 13 empties the list as a background does, even when the movie cannot be loaded, so bg01
  // is gone afterwards.
  UDIBNode* movie = m.CreateLayer(13, u"missing", 0, 0, 0);
  ASSERT_NE(movie, nullptr) << "a layer that failed to load, as for pictures";
  EXPECT_EQ(movie->state, kLayerFailed);
  EXPECT_TRUE(log.Contains(u"CResourceManager::Search : 指定された素材は登録されていません : missing\n"));
  EXPECT_EQ(m.seen.back(), u"missing");
  m.CreateLayer(2, u"ev01", 0, 0, 0);
  EXPECT_EQ(m.Order(), u"missing:0 ev01:2 ") << "the movie clears the scene; the next layer is at index 1";
  // A movie that never started must not count as running, or a script waiting for the layers would
  // never go on.
  EXPECT_FALSE(m.IsActionRunning()) << "a wait for idle layers ends";

  // Saved and loaded back, the failed movie keeps its place.
  const std::vector<uint8_t> saved = m.Saved();
  Manager loaded;
  SaveReader in(saved);
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_EQ(loaded.Order(), u"missing:0 ev01:2 ");
  // The type has to survive although nothing could be played, so that the layer is still a movie
  // after loading.
  EXPECT_EQ(loaded.GetNode(0)->type, 13);
}

}  // namespace
