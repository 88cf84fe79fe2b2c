// MD5 of buffers and files as lower-case hexadecimal.
#include "platform/digest/digest.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

// The length is passed separately, so an empty buffer is valid and has a digest of its own.
TEST(Digest, KnownBuffers) {
  EXPECT_EQ(platform::digest::Md5OfBuffer("", 0), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(platform::digest::Md5OfBuffer("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(platform::digest::Md5OfBuffer("The quick brown fox jumps over the lazy dog", 43),
            "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Digest, FileMatchesItsBytesAcrossReadBlocks) {
  testing_support::TempDir dir;
  std::vector<uint8_t> bytes(200000);
  // The term i >> 9 makes neighbouring 512-byte blocks differ, so a block repeated or skipped in
  // reading would change the digest.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  dir.WriteFile("GVXX.DAT", bytes);
  std::string hex;
  // The file was written in upper case: the name is matched without regard to case.
  ASSERT_TRUE(platform::digest::Md5OfFile(u"gvxx.dat", hex));
  EXPECT_EQ(hex, platform::digest::Md5OfBuffer(bytes.data(), bytes.size()));
  EXPECT_EQ(hex.size(), 32u);
  dir.WriteFile("empty.dat", std::vector<uint8_t>{});
  ASSERT_TRUE(platform::digest::Md5OfFile(u"empty.dat", hex));
  EXPECT_EQ(hex, "d41d8cd98f00b204e9800998ecf8427e");
  // A failed read also clears the digest left over from the call before.
  EXPECT_FALSE(platform::digest::Md5OfFile(u"missing.dat", hex));
  EXPECT_TRUE(hex.empty());
}
