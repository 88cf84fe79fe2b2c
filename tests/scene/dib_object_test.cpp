// The drawable bases: positions, dirty marking and the 80-byte object state record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "scene/dib_object.h"
#include "script/save_stream.h"
#include "settings/system_parameter.h"

namespace {

// Opens the protected image to the tests, which have to set sizes, frames and offsets directly.
class Plain : public IGVXXObjectBasic {
 public:
  UDIB& Image() { return image; }
};

// A standing picture moves its drawing down by its zoom offset.
class Lowered : public Plain {
 public:
  int32_t GetDrawY() const override { return drawY + 100; }
};

// Left and top start high and right and bottom at 0, so the first marked area replaces all four
// sides. This works as long as its left and top stay below 1000.
void EmptyDirtyRect() {
  CSystemParameter& sp = GetSystemParameter();
  sp.dirtyRect = {1000, 1000, 0, 0};
}

TEST(DIBObject, SetPositionMovesLogicalAndDrawPosition) {
  Plain o;
  o.SetPosition(12, -7);
  EXPECT_EQ(o.GetX(), 12);
  EXPECT_EQ(o.GetY(), -7);
  EXPECT_EQ(o.GetDrawX(), 12);
  EXPECT_EQ(o.GetDrawY(), -7);
  // The base class offers no copy and is never waiting; a derived object has to override these to
  // say otherwise.
  EXPECT_EQ(o.Clone(), nullptr);
  EXPECT_FALSE(o.IsBusy());
}

// Three frames in 30 rows make a cell of 10. Left is 10 + 5 = 15 and right 15 + 40 = 55; top is 20
// + 100 = 120 and bottom 130. A top of 20 would mean that the overridden GetDrawY was passed over.
TEST(DIBObject, MarkDirtyAddsTheCellAtTheOverriddenDrawPosition) {
  Lowered o;
  ASSERT_TRUE(o.Image().Create(40, 30, 0));
  o.Image().SetFrameCount(3);  // cell 40 x 10
  o.Image().offsetX = 5;
  o.SetPosition(10, 20);
  EmptyDirtyRect();
  o.MarkDirty();
  const auto& r = GetSystemParameter().dirtyRect;
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 120);
  EXPECT_EQ(r.right, 55);
  EXPECT_EQ(r.bottom, 130);
}

TEST(DIBObject, MarkDirtyOfAnEmptyImageAddsAnEmptyRectangleAtThePosition) {
  Plain o;
  o.SetPosition(30, 40);
  EmptyDirtyRect();
  o.MarkDirty();
  const auto& r = GetSystemParameter().dirtyRect;
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
}

TEST(DIBObject, MarkDirtyAtTheEdgeOfTheIntRangeStaysThere) {
  // A damaged save or a script may place an object anywhere an int reaches.
  Plain o;
  ASSERT_TRUE(o.Image().Create(40, 30, 0));
  // The offsets push both sums past the int range, and the edges must stop at its ends instead of
  // wrapping round. Right and top are checked, since those are the sides that these positions push
  // outward.
  o.SetPosition(INT32_MAX - 10, INT32_MIN + 10);
  o.Image().offsetX = 100;
  o.Image().offsetY = -100;
  EmptyDirtyRect();
  o.MarkDirty();
  const auto& r = GetSystemParameter().dirtyRect;
  EXPECT_EQ(r.right, INT32_MAX);
  EXPECT_EQ(r.top, INT32_MIN);
}

// EXPECT is used because a fatal ASSERT needs a function that returns void.
std::vector<uint8_t> SavedRecord(Plain& o) {
  SaveWriter out;
  EXPECT_TRUE(o.SaveState(out));
  return out.Take();
}

// Writes the low byte first, the order of the record: 77 becomes 4D 00 00 00.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(DIBObject, StateRecordHasTheFixedLayoutAndRoundTrips) {
  Plain o;
  ASSERT_TRUE(o.Image().Create(8, 40, 0));
  o.Image().SetFrameCount(4);
  o.Image().SelectFrame(2);
  o.SetPosition(-3, 9);
  o.Image().offsetX = 6;
  o.Image().offsetY = -2;
  o.Image().opacity = 128;
  o.Image().blendMode = 3;
  o.Image().scale = 1.5f;
  o.Image().frontFrame = 1;
  o.Image().backFrame = 3;
  std::vector<uint8_t> bytes = SavedRecord(o);
  ASSERT_EQ(bytes.size(), 80u);
  // Fourteen values of 4 bytes: position, draw position, offset, cell corner, cell size, frame,
  // frame count, blend mode and opacity. Frame 2 of four in 40 rows starts at row 20, and -3 is
  // stored as FD FF FF FF.
  const uint8_t expectedStart[] = {0xFD, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 9, 0, 0, 0,
                                   6, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 20, 0, 0, 0,
                                   8, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 128, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), expectedStart, sizeof expectedStart), 0);
  float scale = 0;
  std::memcpy(&scale, &bytes[56], 4);
  EXPECT_EQ(scale, 1.5f);
  EXPECT_EQ(bytes[72], 1);
  EXPECT_EQ(bytes[76], 3);

  Plain back;
  // The record holds no pixels, so the image must have its size before the state is loaded.
  ASSERT_TRUE(back.Image().Create(8, 40, 0));
  SaveReader in(bytes);
  ASSERT_TRUE(back.LoadState(in));
  // Saving again and comparing covers all 80 bytes, including the fields that are not checked one
  // by one above.
  EXPECT_EQ(SavedRecord(back), bytes);
}

// The cell is worked out again from the image and the frame: frame 1 of 2 in 40 rows starts at row
// 20 and is 20 high, whatever the stored 2, 3, 4 and 5 say. Frame 5 of 4 falls back to frame 0
// with a cell of 10 rows.
TEST(DIBObject, LoadStateTakesTheFramesCellNotTheStoredOne) {
  struct Case {
    uint32_t frame, frameCount, wantFrame, wantFrames, wantCellY, wantCellHeight;
  } cases[] = {
      {1, 2, 1, 2, 20, 20},  // a narrowed cell comes back whole
      {0, 0, 0, 1, 0, 40},   // no frame count means one frame
      {5, 4, 0, 4, 0, 10},   // a frame past the strip leaves frame 0
  };
  for (const Case& c : cases) {
    Plain o;
    ASSERT_TRUE(o.Image().Create(8, 40, 0));
    std::vector<uint8_t> bytes = SavedRecord(o);
    Put32(bytes, 24, 2);   // cell x
    Put32(bytes, 28, 3);   // cell y
    Put32(bytes, 32, 4);   // cell width
    Put32(bytes, 36, 5);   // cell height
    Put32(bytes, 40, c.frame);
    Put32(bytes, 44, c.frameCount);
    Plain back;
    ASSERT_TRUE(back.Image().Create(8, 40, 0));
    SaveReader in(bytes);
    ASSERT_TRUE(back.LoadState(in));
    EXPECT_EQ(back.Image().frame, c.wantFrame);
    EXPECT_EQ(back.Image().frameCount, c.wantFrames);
    EXPECT_EQ(back.Image().cellX, 0);
    EXPECT_EQ(back.Image().cellY, static_cast<int32_t>(c.wantCellY));
    EXPECT_EQ(back.Image().cellWidth, 8);
    EXPECT_EQ(back.Image().cellHeight, static_cast<int32_t>(c.wantCellHeight));
  }
}

TEST(DIBObject, ShortOrImplausibleRecordChangesNothing) {
  Plain o;
  ASSERT_TRUE(o.Image().Create(8, 40, 0));
  o.SetPosition(1, 2);
  std::vector<uint8_t> good = SavedRecord(o);
  // Each bad record carries x = 77, so a load that copied some fields before it refused would show
  // 77 instead of 1.
  Put32(good, 0, 77);
  // One byte less than the 80 of a full record.
  std::vector<uint8_t> shortRecord(good.begin(), good.end() - 1);
  std::vector<uint8_t> nanScale = good;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nanScale[56], &nan, 4);
  std::vector<uint8_t> hugeAngle = good;
  const float huge = 1e30f;
  std::memcpy(&hugeAngle[64], &huge, 4);
  for (const auto* bytes : {&shortRecord, &nanScale, &hugeAngle}) {
    SaveReader in(*bytes);
    EXPECT_FALSE(o.LoadState(in));
    // The reader is marked as failed too, so whoever reads on from it can notice.
    EXPECT_FALSE(in.Good());
    EXPECT_EQ(o.GetX(), 1);
    EXPECT_EQ(o.Image().scale, 1.0f);
  }
}

}  // namespace
