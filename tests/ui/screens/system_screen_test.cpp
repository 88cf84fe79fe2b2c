// The screen base and switcher: the hit table's signed bytes and bounds, switching between
// screens over the same surfaces, the refusal of a missing screen, and deleting shared screens.
#include <gtest/gtest.h>

#include "graphics/image_loader.h"
#include "screen_fixture.h"
#include "support/graphics_fixtures.h"
#include "ui/screens/system_screen.h"

namespace {

// Counts its deletions and records how it was opened; it opens unless told to refuse.
class CountingScreen : public ISystemScreen {
 public:
  // The counter is borrowed, and the destructor writes through it. Each test therefore declares
  // its counter before the switcher or screen, so that it is still alive when the last screen is
  // deleted.
  explicit CountingScreen(int* deletedCounter) : deleted(deletedCounter) {}
  ~CountingScreen() override { ++*deleted; }
  // The id and the count are recorded before the refusal is checked, so a refused attempt still
  // shows in openedWith and opens. BeginOpen runs on success only, so a refusing screen leaves the
  // open screen's id in the play flags untouched.
  bool Open(int32_t id, UDIB* b, UDIB* c, UDIB* s) override {
    openedWith = id;
    ++opens;
    if (refuse) return false;
    BeginOpen(id, b, c, s);
    return true;
  }
  bool Update(UDIB&) override { return false; }
  bool Act() override { return true; }
  int* deleted;
  int32_t openedWith = 0;
  int opens = 0;
  bool refuse = false;
};

// Adds nothing to ScreenTest; it only gives these tests a suite name of their own.
class SystemScreenTest : public ScreenTest {};

// The value comes from the pixel at the cursor minus the table's offset: with the offset (10, 20),
// the cursor at (15, 20) reads pixel (5, 0). The marked pixels are the four corners, so a wrong
// row stride or a flipped row order would pick up another value.
TEST_F(SystemScreenTest, HitTableReadsSignedBytesInsideThePictureOnly) {
  // Width 6: rows are not padded to four bytes in the surface.
  Picture("hit", testing_support::MakeBmp8(
                     6, 3, HitBytes(6, 3, {{0, 0, 1, 1, 7}, {5, 0, 1, 1, 200}, {0, 2, 1, 1, 127}, {5, 2, 1, 1, 128}}),
                     GreyPalette()));
  UDIB table;
  ASSERT_TRUE(LoadImageByName(u"hit", table));
  ASSERT_TRUE(table.Is8Bit());
  table.offsetX = 10;
  table.offsetY = 20;
  const struct {
    int x, y, expected;
  } cases[] = {
      {10, 20, 7},     {15, 20, -56},   // 200 reads as -56
      {10, 22, 127},   {15, 22, -128},  // the last row and column
      {11, 21, -1},                     // 255: nothing
      {16, 20, -1},    {10, 23, -1},    {9, 20, -1}, {10, 19, -1},  // one pixel beyond
  };
  for (const auto& c : cases) {
    MoveCursor(c.x, c.y);
    EXPECT_EQ(HitTableValueAtCursor(table), c.expected) << c.x << ", " << c.y;
  }
  // The pixels of this 32-bit surface have 7 in their low byte, which would pass for a valid hit
  // value. The expected -1 shows that a surface that is not 8-bit is turned down before its bytes
  // are read.
  UDIB colour;
  colour.Create(6, 3, 0xFF000007);
  MoveCursor(0, 0);
  EXPECT_EQ(HitTableValueAtCursor(colour), -1);
}

TEST_F(SystemScreenTest, HitTableShorterThanItsHeaderReadsNothingPastItsBytes) {
  // Two rows of four bytes, stored bottom row first, so the byte index is (height - 1 - y) * 4 + x
  // with the height taken from the header.
  UDIB table = testing_support::Make8Bit(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  table.header.biHeight = 3;  // the header promises a row the buffer does not hold
  MoveCursor(0, 0);           // index (3 - 1 - 0) * 4 = 8: past the bytes
  EXPECT_EQ(HitTableValueAtCursor(table), -1);
  // Index (3 - 1 - 1) * 4 + 1 = 5 is still inside the eight bytes and holds 6, so a wrong height
  // does not disable the whole table.
  MoveCursor(1, 1);
  EXPECT_EQ(HitTableValueAtCursor(table), 6);
}

TEST_F(SystemScreenTest, RegisterRefusesNullAndTakenIds) {
  int deleted = 0;
  CSystemScreenSwitcher switcher;
  auto* a = new CountingScreen(&deleted);
  EXPECT_TRUE(switcher.Register(kScreenConfig, a));
  // A refused screen stays with the caller: the switcher keeps the first one under the id, and the
  // test has to delete this one itself. The count of 1 afterwards shows that the refusal deleted
  // neither.
  auto* b = new CountingScreen(&deleted);
  EXPECT_FALSE(switcher.Register(kScreenConfig, b));
  EXPECT_FALSE(switcher.Register(kScreenStatus, nullptr));
  EXPECT_EQ(switcher.Find(kScreenConfig), a);
  EXPECT_EQ(switcher.Find(kScreenStatus), nullptr);
  delete b;
  EXPECT_EQ(deleted, 1);
}

// Three registrations hold two objects, so the count must be 2. Deleting once per id would destroy
// the shared screen twice.
TEST_F(SystemScreenTest, DeleteAllDeletesAScreenUnderTwoIdsOnce) {
  int deleted = 0;
  {
    // The inner block ends the switcher's life before the last check, so its destructor is covered
    // by the count as well.
    CSystemScreenSwitcher switcher;
    auto* data = new CountingScreen(&deleted);
    ASSERT_TRUE(switcher.Register(kScreenSave, data));
    ASSERT_TRUE(switcher.Register(kScreenLoad, data));
    ASSERT_TRUE(switcher.Register(kScreenConfig, new CountingScreen(&deleted)));
    switcher.DeleteAll();
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(switcher.Screens().empty());
  }
  EXPECT_EQ(deleted, 2);  // the destructor finds nothing left
}

TEST_F(SystemScreenTest, SwitchOpensTheNextScreenOverTheSameSurfaces) {
  int deleted = 0;
  CSystemScreenSwitcher switcher;
  auto* config = new CountingScreen(&deleted);
  auto* save = new CountingScreen(&deleted);
  switcher.Register(kScreenConfig, config);
  switcher.Register(kScreenSave, save);
  UDIB backdrop, canvas, spare;
  // SetCurrent only tells the switcher which screen is open; the test opens that screen itself.
  // Switch later takes the surfaces from it, since the next screen has been given none.
  switcher.SetCurrent(config);
  ASSERT_TRUE(config->Open(kScreenConfig, &backdrop, &canvas, &spare));
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenConfig));

  switcher.Switch(kScreenConfig);  // already open: nothing
  EXPECT_EQ(save->openedWith, 0);
  EXPECT_EQ(switcher.GetCurrent(), config);

  switcher.Switch(kScreenSave);
  EXPECT_EQ(switcher.GetCurrent(), save);
  EXPECT_EQ(save->openedWith, kScreenSave);
  EXPECT_EQ(save->GetBackdrop(), &backdrop);
  EXPECT_EQ(save->GetCanvas(), &canvas);
  EXPECT_EQ(save->GetSpareLayer(), &spare);
  EXPECT_EQ(save->GetSelectedId(), kActionNone);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenSave));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());

  // A flag that has nothing to do with screens is added so that the exact comparison below proves
  // two things: Close clears the screen's id and leaves the other bits alone.
  GetPlayFlags().current |= kPlayReplay;
  switcher.Close();
  EXPECT_EQ(switcher.GetCurrent(), nullptr);
  EXPECT_EQ(GetPlayFlags().current, kPlayReplay);
}

TEST_F(SystemScreenTest, SwitchToAMissingScreenShowsTheBoxAndKeepsTheOpenOne) {
  int deleted = 0;
  CSystemScreenSwitcher switcher;
  auto* config = new CountingScreen(&deleted);
  switcher.Register(kScreenConfig, config);
  UDIB backdrop, canvas, spare;
  switcher.SetCurrent(config);
  config->Open(kScreenConfig, &backdrop, &canvas, &spare);
  // Nothing is registered under this id, so the switch ends in a message box whose text closes
  // with the requested number. The current screen and its id in the play flags stay as they were.
  switcher.Switch(kScreenStatus);
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"要求された画面は実装されていません：80");
  EXPECT_EQ(dialogs.dialogs.boxes[0].caption, GetSystemParameter().title);
  EXPECT_EQ(switcher.GetCurrent(), config);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenConfig));
}

TEST_F(SystemScreenTest, SwitchToAScreenThatDoesNotOpenKeepsTheOpenOne) {
  int deleted = 0;
  CSystemScreenSwitcher switcher;
  auto* config = new CountingScreen(&deleted);
  auto* save = new CountingScreen(&deleted);
  save->refuse = true;
  switcher.Register(kScreenConfig, config);
  switcher.Register(kScreenSave, save);
  switcher.Register(kScreenDress, new UPlaceholderScreen);  // no page yet
  UDIB backdrop, canvas, spare;
  switcher.SetCurrent(config);
  config->Open(kScreenConfig, &backdrop, &canvas, &spare);

  // Switch tries the new screen once and, when that fails, opens the previous one again. Config
  // therefore counts two opens: the test's own and this one. A registered screen that refuses
  // shows no box.
  EXPECT_FALSE(switcher.Switch(kScreenSave));
  EXPECT_EQ(save->opens, 1);
  EXPECT_EQ(switcher.GetCurrent(), config);
  EXPECT_EQ(config->opens, 2) << "drawn again over the same backdrop";
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenConfig));
  EXPECT_TRUE(dialogs.dialogs.boxes.empty());

  // A placeholder is registered, yet it is answered with the same box as a missing screen.
  EXPECT_FALSE(switcher.Switch(kScreenDress));
  ASSERT_EQ(dialogs.dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.dialogs.boxes[0].text, u"要求された画面は実装されていません：96");
  EXPECT_EQ(switcher.GetCurrent(), config);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), static_cast<uint32_t>(kScreenConfig));

  // When even the screen it came from does not open again, none is left open.
  config->refuse = true;
  EXPECT_FALSE(switcher.Switch(kScreenSave));
  EXPECT_EQ(switcher.GetCurrent(), nullptr);
  EXPECT_EQ(OpenScreenId(GetPlayFlags().current), 0u);
}

TEST_F(SystemScreenTest, StartWithoutAllThreeSurfacesOpensNothing) {
  int deleted = 0;
  CountingScreen screen(&deleted);
  UDIB backdrop, spare;
  // The canvas is left out on purpose. Start must then fail without calling Open, which openedWith
  // still being 0 proves.
  screen.SetBackdrop(&backdrop);
  screen.SetSpareLayer(&spare);
  GetPlayFlags().current = kScreenLoad | kPlaySkip;
  EXPECT_FALSE(screen.Start(kScreenSave));
  EXPECT_EQ(screen.openedWith, 0);
  EXPECT_EQ(GetPlayFlags().current, kPlaySkip);  // the old screen's bits are cleared all the same
  UDIB canvas;
  screen.SetCanvas(&canvas);
  EXPECT_TRUE(screen.Start(kScreenSave));
  EXPECT_EQ(GetPlayFlags().current, kScreenSave | kPlaySkip);
  deleted = 0;
}

}  // namespace
