// The save-block writer and reader: little-endian layout and a failed state that stays failed.
#include "script/save_stream.h"

#include <gtest/gtest.h>

// Writes values of several widths with SaveWriter, checks the exact bytes, and reads them back
// with SaveReader. The bytes carry no type marks or padding, so the reader must ask for the same
// types in the same order. The second test covers reads past the end and the failed state they
// leave behind.
TEST(SaveStream, WritesLittleEndianAndReadsBack) {
  SaveWriter w;
  w.PutU8(0xAB);
  w.PutU16(0x1234);
  w.PutU32(0xDEADBEEF);
  w.PutI32(-2);
  w.PutF32(1.5f);
  w.PutBytes("xy", 2);
  // The low byte comes first: -2 is FE FF FF FF, and 1.5f, whose bits are 0x3FC00000, is 00 00 C0
  // 3F.
  const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF, 0xFF,
                                         0xFF, 0x00, 0x00, 0xC0, 0x3F, 'x',  'y'};
  ASSERT_EQ(w.Bytes(), expected);

  SaveReader r(expected);
  uint8_t b;
  uint16_t h;
  uint32_t u;
  int32_t i;
  float f;
  char two[2];
  ASSERT_TRUE(r.GetU8(b) && r.GetU16(h) && r.GetU32(u) && r.GetI32(i) && r.GetF32(f) && r.GetBytes(two, 2));
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(h, 0x1234);
  EXPECT_EQ(u, 0xDEADBEEFu);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(two[1], 'y');
  EXPECT_TRUE(r.Good());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(SaveStream, ShortReadFailsAndStaysFailed) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
  SaveReader r(bytes);
  uint32_t u;
  uint8_t b;
  ASSERT_TRUE(r.GetU32(u));
  EXPECT_FALSE(r.GetU32(u));  // one byte left: refused, nothing taken
  // A refused read sets its output to zero; the value of the first read, 0x04030201, is gone.
  EXPECT_EQ(u, 0u);
  EXPECT_FALSE(r.GetU8(b));   // the failure sticks
  EXPECT_FALSE(r.Good());
  // One byte was not taken, yet a failed reader reports nothing remaining.
  EXPECT_EQ(r.Remaining(), 0u);
  SaveReader s(bytes);
  EXPECT_FALSE(s.Skip(6));
  SaveReader t(bytes);
  // Five bytes are still unread here, so the refusal that follows comes from the failed state
  // alone.
  t.Fail();
  EXPECT_FALSE(t.GetU8(b));
}
