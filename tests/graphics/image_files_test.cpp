// The picture files: GVS-Graphics in every pixel type and compression, compositions, bitmaps
// read and written, and damaged files refused without reading outside the data.
#include "graphics/image_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "support/graphics_fixtures.h"
#include "support/image_fixtures.h"
#include "support/temp_dir.h"

namespace {

using testing_support::BuildBitmap;
using testing_support::BuildGvsComposition;
using testing_support::BuildGvsGraphics;
using testing_support::GvsPicture;
using testing_support::TempDir;

// Decodes from a heap copy of exactly the file's size, so that a read past the data is caught.
bool DecodeExact(const std::vector<uint8_t>& file, UDIB& s) {
  // The copy is freed on return while callers go on reading s, so the decoder must keep pixels and
  // palette in memory of its own. For an empty file the pointer is still non-null, and the copy
  // step is skipped because data() may be null.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[file.size()]);
  if (!file.empty()) std::memcpy(copy.get(), file.data(), file.size());
  return UDIB::Decode(copy.get(), file.size(), s);
}

std::vector<uint8_t> SomePixels(std::size_t n, int seed) {
  std::vector<uint8_t> v(n);
  // Bytes 0 to 6 are 0x42, bytes 7 to 20 random, bytes 21 to 27 0x42 again, and so on. The fixed
  // seed makes the bytes repeatable.
  std::mt19937 rng(seed);
  // Runs and literals both: stretches of one value among random bytes.
  for (std::size_t i = 0; i < n; ++i) v[i] = (i / 7) % 3 == 0 ? 0x42 : static_cast<uint8_t>(rng());
  return v;
}

GvsPicture Picture(uint8_t type, uint8_t compression, int16_t w = 7, int16_t h = 5) {
  GvsPicture p;
  p.width = w;
  p.height = h;
  p.cellWidth = w;
  p.stripHeight = h;
  p.pixelType = type;
  p.compression = compression;
  // Type 2 holds one palette index per pixel, the other types four bytes, so the default 7 x 5
  // picture has 35 or 140 bytes. The seed differs for each of the six pairs of type and
  // compression, so a mix-up between them would show.
  p.pixels = SomePixels(static_cast<std::size_t>(w) * h * (type == 2 ? 1 : 4), type * 2 + compression);
  if (type == 2) {
    p.palette.resize(1024);
    for (int i = 0; i < 1024; ++i) p.palette[i] = static_cast<uint8_t>(i * 3);
  }
  return p;
}

TEST(GvsGraphics, EveryPixelTypeAndCompressionDecodes) {
  for (uint8_t type = 0; type < 3; ++type) {
    for (uint8_t compression = 0; compression < 2; ++compression) {
      const GvsPicture p = Picture(type, compression);
      UDIB s;
      ASSERT_TRUE(DecodeExact(BuildGvsGraphics(p), s)) << int(type) << "/" << int(compression);
      EXPECT_EQ(s.header.biBitCount, type == 2 ? 8 : 32);
      EXPECT_EQ(s.header.biSizeImage, p.pixels.size());
      std::vector<uint8_t> want = p.pixels;
      // Type 1 stores no alpha: whatever the source picture had in its fourth byte, the decoded
      // pixel is opaque.
      if (type == 1)
        for (std::size_t i = 3; i < want.size(); i += 4) want[i] = 255;
      ASSERT_EQ(std::memcmp(s.pixels, want.data(), want.size()), 0) << int(type) << "/" << int(compression);
      if (type == 2) {
        ASSERT_NE(s.palette, nullptr);
        EXPECT_EQ(std::memcmp(s.palette, p.palette.data(), 1024), 0);
      } else {
        EXPECT_EQ(s.palette, nullptr);  // a palette offset in a colour picture is ignored
      }
    }
  }
}

TEST(GvsGraphics, APaletteInAColourPictureIsIgnored) {
  GvsPicture p = Picture(0, 1);
  p.palette.assign(1024, 0x5A);
  UDIB s;
  ASSERT_TRUE(DecodeExact(BuildGvsGraphics(p), s));
  EXPECT_EQ(s.palette, nullptr);
  EXPECT_EQ(std::memcmp(s.pixels, p.pixels.data(), p.pixels.size()), 0);
}

TEST(GvsGraphics, HeaderFieldsBecomeTheSurfaceState) {
  // The strip of 12 rows holds 3 frames, so cellHeight becomes 12 / 3 = 4. The width of 6 differs
  // from cellWidth 5 so that the two cannot be confused.
  GvsPicture p = Picture(0, 1, 6, 12);
  p.offsetX = -3;
  p.offsetY = 4;
  p.cellX = 1;
  p.cellY = 2;
  p.cellWidth = 5;
  p.stripHeight = 12;
  p.frame = 1;
  p.frameCount = 3;
  p.transparency = 55;
  p.blendMode = 5;
  UDIB s;
  ASSERT_TRUE(DecodeExact(BuildGvsGraphics(p), s));
  EXPECT_EQ(s.offsetX, -3);
  EXPECT_EQ(s.offsetY, 4);
  EXPECT_EQ(s.cellX, 1);
  EXPECT_EQ(s.cellY, 2);
  EXPECT_EQ(s.cellWidth, 5);
  EXPECT_EQ(s.cellHeight, 4);
  EXPECT_EQ(s.clipLeft, 1);
  EXPECT_EQ(s.clipTop, 2);
  // The right and bottom clip edges equal the cell width and the strip height themselves; cellX is
  // not added, which would give 6 here.
  EXPECT_EQ(s.clipRight, 5);
  EXPECT_EQ(s.clipBottom, 12);
  EXPECT_EQ(s.frame, 1u);
  EXPECT_EQ(s.frameCount, 3u);
  // The file stores transparency, the surface opacity: 255 - 55 = 200.
  EXPECT_EQ(s.opacity, 200);
  EXPECT_EQ(s.blendMode, 5);

  // Dividing the strip height by a count of 0 is not possible, so the whole strip of 12 rows
  // becomes the single cell.
  p.frameCount = 0;  // counts as one frame
  ASSERT_TRUE(DecodeExact(BuildGvsGraphics(p), s));
  EXPECT_EQ(s.frameCount, 1u);
  EXPECT_EQ(s.cellHeight, 12);
}

TEST(GvsGraphics, RunLengthCodes) {
  // 0x80 repeats the next byte 129 times, 0xFF twice; 0x02 copies three literals.
  const std::vector<uint8_t> codes = {0x80, 0x07, 0xFF, 0x09, 0x02, 1, 2, 3};
  std::vector<uint8_t> stream;
  // The stream is a four-byte count of code bytes followed by the codes. A code of 0x80 or more
  // repeats the next byte 257 - code times, a smaller one copies code + 1 literals, so these eight
  // bytes unpack to 129 + 2 + 3 = 134 values.
  testing_support::PutU32(stream, static_cast<uint32_t>(codes.size()));
  stream.insert(stream.end(), codes.begin(), codes.end());
  std::vector<uint8_t> out(1000, 0xEE);
  // Start 1 and step 3 put value i at out[1 + 3 * i], leaving the bytes between for other
  // channels. The return value is the input consumed, 4 + 8 = 12 bytes, and 0 means refusal.
  ASSERT_EQ(UnpackRunLengthChannel(out.data(), out.size(), 1, stream.data(), stream.size(), 3), 12u);
  for (int i = 0; i < 129; ++i) ASSERT_EQ(out[1 + 3 * i], 7) << i;
  EXPECT_EQ(out[2], 0xEE);
  EXPECT_EQ(out[1 + 3 * 129], 9);
  EXPECT_EQ(out[1 + 3 * 130], 9);
  EXPECT_EQ(out[1 + 3 * 131], 1);
  EXPECT_EQ(out[1 + 3 * 133], 3);
  EXPECT_EQ(out[1 + 3 * 134], 0xEE);
  // A stream whose count runs past the data, or whose runs pass the buffer, is refused.
  EXPECT_EQ(UnpackRunLengthChannel(out.data(), out.size(), 1, stream.data(), stream.size() - 1, 3), 0u);
  // The last of the 134 values belongs at index 1 + 3 * 133 = 400, and a buffer of 400 bytes ends
  // at index 399, so it is one byte too short.
  EXPECT_EQ(UnpackRunLengthChannel(out.data(), 1 + 3 * 133, 1, stream.data(), stream.size(), 3), 0u);
  const std::vector<uint8_t> dangling = {1, 0, 0, 0, 0x90};  // a repeat code without its byte
  EXPECT_EQ(UnpackRunLengthChannel(out.data(), out.size(), 0, dangling.data(), dangling.size(), 1), 0u);
}

TEST(GvsGraphics, UncompressedBgrTakesCeilOfAThird) {
  // Sizes 300, 301 and 302 give 100, 101 and 101 pixels: a last pixel with one or two of its three
  // bytes still counts.
  for (uint32_t dataSize : {300u, 301u, 302u}) {
    GvsPicture p = Picture(1, 0, 11, 10);  // room for 110 pixels
    std::vector<uint8_t> file = BuildGvsGraphics(p);
    const uint32_t dataOffset = 64;
    file.resize(dataOffset + dataSize);
    // The data size field at 0x36 is little-endian and has to agree with the shortened file, or
    // the size check would refuse it.
    for (int i = 0; i < 4; ++i) file[0x36 + i] = static_cast<uint8_t>(dataSize >> (8 * i));
    UDIB s;
    ASSERT_TRUE(DecodeExact(file, s)) << dataSize;
    const uint32_t pixels = (dataSize + 2) / 3;
    const uint32_t* px = s.GetPixels32();
    EXPECT_EQ(px[pixels - 1] >> 24, 255u) << dataSize;
    EXPECT_EQ(px[pixels], 0u) << dataSize;  // beyond the data the buffer is zero
    // Byte 300 is the only one left for pixel 100. It becomes the blue channel, while green and
    // red stay 0 and alpha is 255.
    if (dataSize == 301) {
      EXPECT_EQ(px[100], 0xFF000000u | file[dataOffset + 300]);
    }
  }
}

TEST(GvsComposition, LayersBecomeChildren) {
  GvsPicture a = Picture(0, 1, 4, 3);
  a.offsetX = 10;
  a.blendMode = 3;
  GvsPicture b = Picture(1, 0, 2, 2);
  b.offsetY = 20;
  b.blendMode = 0;
  const std::vector<uint8_t> file = BuildGvsComposition(640, 480, {BuildGvsGraphics(a), BuildGvsGraphics(b)});
  UDIB s;
  ASSERT_TRUE(DecodeExact(file, s));
  // A composition has a canvas size but no pixels of its own; the picture data sits in the
  // children, in file order.
  EXPECT_EQ(s.pixels, nullptr);
  EXPECT_EQ(s.header.biWidth, 640);
  EXPECT_EQ(s.header.biBitCount, 32);
  EXPECT_EQ(s.cellWidth, 640);
  ASSERT_EQ(s.childCount, 2u);
  EXPECT_EQ(s.children[0].offsetX, 10);
  EXPECT_EQ(s.children[0].blendMode, 3);
  EXPECT_EQ(s.children[1].offsetY, 20);
  EXPECT_EQ(s.children[1].blendMode, 0);
  EXPECT_EQ(s.children[1].Width(), 2);
  EXPECT_EQ(std::memcmp(s.children[0].pixels, a.pixels.data(), a.pixels.size()), 0);
}

TEST(GvsComposition, NestedCompositionChainsByItsOwnExtent) {
  // The widths 2, 3 and 4 tell the pictures apart. The second outer layer must be c, 4 wide; a
  // reader that stepped past just part of the inner composition would find something else there.
  const GvsPicture a = Picture(0, 0, 2, 2), b = Picture(2, 1, 3, 3), c = Picture(1, 1, 4, 1);
  const std::vector<uint8_t> inner = BuildGvsComposition(50, 50, {BuildGvsGraphics(a), BuildGvsGraphics(b)});
  const std::vector<uint8_t> file = BuildGvsComposition(100, 100, {inner, BuildGvsGraphics(c)});
  UDIB s;
  ASSERT_TRUE(DecodeExact(file, s));
  ASSERT_EQ(s.childCount, 2u);
  ASSERT_EQ(s.children[0].childCount, 2u);
  EXPECT_EQ(s.children[0].children[1].header.biBitCount, 8);
  EXPECT_EQ(s.children[1].Width(), 4);

  std::vector<uint8_t> deep = BuildGvsGraphics(a);
  // Nine compositions wrapped around one picture are refused, while the two levels above are
  // accepted, so a file cannot make the decoder recurse as deep as it likes. The refusal also
  // drops the two children that s held before.
  for (int depth = 0; depth < 9; ++depth) deep = BuildGvsComposition(10, 10, {deep});
  EXPECT_FALSE(DecodeExact(deep, s));
  EXPECT_EQ(s.childCount, 0u);
}

// Writes the low byte first, whatever the byte order of the machine. The index is not checked, so
// at + 3 must lie inside the file.
void SetU32(std::vector<uint8_t>& f, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void SetU16(std::vector<uint8_t>& f, std::size_t at, uint16_t v) {
  f[at] = static_cast<uint8_t>(v);
  f[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(GvsGraphics, DamagedFilesAreRefused) {
  // This file has no palette, so its data starts at 64 and the first four bytes there are the code
  // count of the first channel, which one case below overwrites.
  const std::vector<uint8_t> rle = BuildGvsGraphics(Picture(0, 1));
  const std::vector<uint8_t> raw = BuildGvsGraphics(Picture(2, 0));  // palette at 64, data at 1088
  // Some cases change several fields so that the picture still fits and another check has to
  // refuse it. With a buffer of 34 bytes and a width of 1, the picture needs 5 bytes, but the 35
  // bytes of raw data are one too many. A palette offset 1000 bytes before the end leaves less
  // than the 1024 it needs.
  struct Case {
    const char* what;
    const std::vector<uint8_t>* base;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"signature", &rle, [](std::vector<uint8_t>& f) { f[3] = 'x'; }},
      {"pixel type 3", &rle, [](std::vector<uint8_t>& f) { f[0x30] = 3; }},
      {"compression 2", &rle, [](std::vector<uint8_t>& f) { f[0x31] = 2; }},
      {"negative width", &rle, [](std::vector<uint8_t>& f) { SetU16(f, 0x16, 0x8000); }},
      {"negative height", &rle, [](std::vector<uint8_t>& f) { SetU16(f, 0x18, 0xFFFB); }},
      {"buffer smaller than the picture", &rle, [](std::vector<uint8_t>& f) { SetU32(f, 0x12, 7 * 5 * 4 - 1); }},
      {"huge buffer", &rle, [](std::vector<uint8_t>& f) { SetU32(f, 0x12, 0xFFFFFFF0u); }},
      {"data offset past the end", &rle, [](std::vector<uint8_t>& f) { SetU32(f, 0x32, 0xFFFFFF00u); }},
      {"data size past the end", &rle, [](std::vector<uint8_t>& f) { SetU32(f, 0x36, 0x7FFFFFFFu); }},
      {"run count past the data", &rle, [](std::vector<uint8_t>& f) { SetU32(f, 64, 100000); }},
      {"runs past the buffer", &rle,
       [](std::vector<uint8_t>& f) { SetU16(f, 0x16, 1); SetU16(f, 0x18, 1); SetU32(f, 0x12, 4); }},
      {"raw data larger than the buffer", &raw, [](std::vector<uint8_t>& f) { SetU32(f, 0x12, 7 * 5 - 1); SetU16(f, 0x16, 1); }},
      {"palette past the end", &raw, [](std::vector<uint8_t>& f) { SetU32(f, 0x3A, static_cast<uint32_t>(f.size()) - 1000); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = *c.base;
    c.damage(f);
    UDIB s;
    // The surface starts with a picture of its own, so the null check after the refusal shows that
    // something was let go.
    ASSERT_TRUE(s.Create(3, 3, 0xFFFFFFFF));
    EXPECT_FALSE(DecodeExact(f, s)) << c.what;
    EXPECT_EQ(s.pixels, nullptr) << c.what;  // a refusal releases the surface
  }
  // Every shorter prefix of a valid file is refused too.
  for (const std::vector<uint8_t>* base : {&rle, &raw}) {
    // n stops one short of the full size, because the whole file is valid.
    for (std::size_t n = 0; n < base->size(); ++n) {
      UDIB s;
      EXPECT_FALSE(DecodeExact(std::vector<uint8_t>(base->begin(), base->begin() + n), s)) << n;
    }
  }
  UDIB s;
  EXPECT_FALSE(UDIB::Decode(nullptr, 10, s));
}

TEST(GvsComposition, DamagedCompositionsAreRefused) {
  const std::vector<uint8_t> layer = BuildGvsGraphics(Picture(0, 0, 2, 2));
  std::vector<uint8_t> file = BuildGvsComposition(10, 10, {layer, layer});
  UDIB s;
  // The intact file must decode first, so that the refusals below can be put down to the changed
  // bytes.
  ASSERT_TRUE(DecodeExact(file, s));
  std::vector<uint8_t> more = file;
  more[0x11] = 3;  // a layer that is not there
  EXPECT_FALSE(DecodeExact(more, s));
  EXPECT_EQ(s.childCount, 0u);
  std::vector<uint8_t> negative = file;
  // 0xFFFF in the signed width field is -1.
  SetU16(negative, 0x16, 0xFFFF);
  EXPECT_FALSE(DecodeExact(negative, s));
  // Many layers that each claim a big buffer do not add up to a huge allocation.
  GvsPicture big = Picture(0, 1, 2, 2);
  // Each layer needs 2 * 2 * 4 = 16 bytes but claims 100 MiB, so the two together would ask for
  // 200 MiB from a tiny file.
  big.pixelBufferSize = 100u * 1024 * 1024;
  EXPECT_FALSE(DecodeExact(BuildGvsComposition(10, 10, {BuildGvsGraphics(big), BuildGvsGraphics(big)}), s));
}

TEST(Bitmap, ReadsEightTwentyFourAndThirtyTwoBits) {
  // 24 bits, 3 pixels wide: rows of 12 bytes, 9 of them used.
  std::vector<uint8_t> rows24;
  for (int i = 0; i < 3 * 2 * 3; ++i) rows24.push_back(static_cast<uint8_t>(i + 1));
  // A row of 3 pixels has 9 bytes and is padded to a multiple of four, 12. The colour bytes count
  // from 1 to 18, so an expected value shows which bytes it came from: pixel 3 is made of 10, 11
  // and 12.
  std::vector<uint8_t> f24 = BuildBitmap(3, 2, 24, rows24);
  EXPECT_EQ(f24.size(), 54u + 24);
  UDIB s;
  ASSERT_TRUE(DecodeExact(f24, s));
  EXPECT_EQ(s.header.biBitCount, 32);
  EXPECT_EQ(s.blendMode, kBlendCopy);
  EXPECT_EQ(s.GetPixels32()[0], 0xFF030201u);
  EXPECT_EQ(s.GetPixels32()[3], 0xFF0C0B0Au);  // second row starts after the padding

  // The fourth byte is read as transparency and inverted: 0 becomes alpha 255, 255 becomes 0 and
  // 0x80 becomes 0x7F. Such a bitmap is blended by alpha, where the 24-bit one is copied.
  std::vector<uint8_t> rows32 = {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 0x80};
  ASSERT_TRUE(DecodeExact(BuildBitmap(3, 1, 32, rows32), s));
  EXPECT_EQ(s.blendMode, kBlendAlpha);
  EXPECT_EQ(s.GetPixels32()[0], 0xFF030201u);
  EXPECT_EQ(s.GetPixels32()[1], 0x00060504u);
  EXPECT_EQ(s.GetPixels32()[2], 0x7F090807u);

  // Eight colours fill 32 bytes with the values 100 to 131; the rest of the surface's palette must
  // read as zero.
  std::vector<uint8_t> palette(8 * 4);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(100 + i);
  ASSERT_TRUE(DecodeExact(BuildBitmap(5, 2, 8, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}, palette), s));
  EXPECT_EQ(s.header.biBitCount, 8);
  EXPECT_EQ(s.blendMode, kBlendCopy);
  EXPECT_EQ(s.pixels[5], 5);  // rows of 5 bytes in the surface, 8 in the file
  EXPECT_EQ(s.palette[31], 131);
  EXPECT_EQ(s.palette[32], 0);
  // Rows are stored bottom row first, while y counts from the top. Row 0 is therefore the second
  // stored row, 5 6 7 0 1, and its column 4 holds 1; the first stored row would give 4.
  EXPECT_EQ(s.GetMaskValue(4, 0), 1);
}

TEST(Bitmap, DamagedBitmapsAreRefused) {
  const std::vector<uint8_t> good = BuildBitmap(3, 2, 24, std::vector<uint8_t>(18, 9));
  // The offsets are those of the bitmap headers: 10 for the start of the data, 18 for the width,
  // 22 for the height and 28 for the bits per pixel. A height of 3 needs 36 bytes of rows where 24
  // exist, and 100000 x 100000 pixels overflow a 32-bit size.
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&);
  } cases[] = {
      {"16 bits", [](std::vector<uint8_t>& f) { SetU16(f, 28, 16); }},
      {"width 0", [](std::vector<uint8_t>& f) { SetU32(f, 18, 0); }},
      {"top-down rows", [](std::vector<uint8_t>& f) { SetU32(f, 22, static_cast<uint32_t>(-2)); }},
      {"data offset inside the header", [](std::vector<uint8_t>& f) { SetU32(f, 10, 50); }},
      {"data offset past the end", [](std::vector<uint8_t>& f) { SetU32(f, 10, 1000); }},
      {"rows past the end", [](std::vector<uint8_t>& f) { SetU32(f, 22, 3); }},
      {"huge picture", [](std::vector<uint8_t>& f) { SetU32(f, 18, 100000); SetU32(f, 22, 100000); }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = good;
    c.damage(f);
    UDIB s;
    EXPECT_FALSE(DecodeExact(f, s)) << c.what;
    EXPECT_EQ(s.pixels, nullptr) << c.what;
  }
  // Every prefix that cuts into the colour bytes is refused (the last row's padding may be
  // missing: see below).
  for (std::size_t n = 0; n < good.size() - 3; ++n) {
    UDIB s;
    EXPECT_FALSE(DecodeExact(std::vector<uint8_t>(good.begin(), good.begin() + n), s)) << n;
  }
}

// What is whole is read: a bitmap that ends after its last row's colour bytes, a GVS picture or
// canvas of no pixels, and a strip longer than 128 MiB whose file can fill it.
TEST(Pictures, WholePicturesAreReadWhateverTheirSize) {
  std::vector<uint8_t> rows24;
  for (int i = 0; i < 3 * 2 * 3; ++i) rows24.push_back(static_cast<uint8_t>(i + 1));
  const std::vector<uint8_t> f24 = BuildBitmap(3, 2, 24, rows24);
  // Pixel 5 is the last one and ends right where the longest cut begins, so it would be the first
  // to suffer from a cut too deep.
  for (std::size_t cut = 0; cut <= 3; ++cut) {
    UDIB s;
    ASSERT_TRUE(DecodeExact(std::vector<uint8_t>(f24.begin(), f24.end() - cut), s)) << cut;
    EXPECT_EQ(s.GetPixels32()[3], 0xFF0C0B0Au) << cut;
    EXPECT_EQ(s.GetPixels32()[5], 0xFF121110u) << cut;
  }
  std::vector<uint8_t> rows8 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::vector<uint8_t> f8 = BuildBitmap(5, 2, 8, rows8, std::vector<uint8_t>(16, 1));
  UDIB s8;
  // A row of 5 one-byte pixels has 3 bytes of padding. Cutting 3 bytes keeps the last index, 10;
  // cutting 4 loses it.
  ASSERT_TRUE(DecodeExact(std::vector<uint8_t>(f8.begin(), f8.end() - 3), s8));
  EXPECT_EQ(s8.pixels[9], 10);
  EXPECT_FALSE(DecodeExact(std::vector<uint8_t>(f8.begin(), f8.end() - 4), s8));

  // No pixels: a 0 x 0 picture, and a 0 x 0 canvas holding it.
  GvsPicture none = Picture(0, 1, 0, 0);
  const std::vector<uint8_t> empty = BuildGvsGraphics(none);
  UDIB e;
  ASSERT_TRUE(DecodeExact(empty, e));
  EXPECT_EQ(e.Width(), 0);
  EXPECT_EQ(e.Height(), 0);
  ASSERT_TRUE(DecodeExact(BuildGvsComposition(0, 0, {empty}), e));
  EXPECT_EQ(e.childCount, 1u);
  EXPECT_EQ(e.Width(), 0);
  UDIB target;
  ASSERT_TRUE(target.Create(4, 4, 0xFF102030u));
  // Drawing a canvas without pixels must leave the target as it was.
  target.Blt(kBlendAlpha, 0, 0, e, nullptr, 0xFFFFFFFFu);
  EXPECT_EQ(target.GetPixels32()[5], 0xFF102030u);

  // A strip of 37 frames of 1280 x 720 (about 130 MiB), all transparent, in runs of 129 bytes.
  const uint32_t width = 1280, frames = 37, height = 720 * frames;
  // 1280 * 26640 is 34,099,200 pixels or 136,396,800 bytes, just above 128 MiB (134,217,728); 36
  // frames would stay below it.
  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  std::vector<uint8_t> channel;
  for (uint64_t left = pixels; left > 0;) {
    const uint64_t n = std::min<uint64_t>(left, 129);
    // A full run of 129 gets code 128, and the last run of 114 gets 143. The formula holds for a
    // run of 1 as well: 256 wraps to 0, the code for one literal, and the 0 after it is that
    // literal.
    channel.push_back(static_cast<uint8_t>(257 - n));
    channel.push_back(0);
    left -= n;
  }
  GvsPicture strip = Picture(0, 1, 2, 2);
  std::vector<uint8_t> file = BuildGvsGraphics(strip);
  // Just the 64-byte header of the small picture is kept and then patched, which avoids building
  // 130 MiB of source pixels.
  file.resize(64);
  SetU32(file, 0x12, static_cast<uint32_t>(pixels * 4));
  SetU16(file, 0x16, static_cast<uint16_t>(width));
  // The height field is 16 bits: the strip is 26640 rows.
  SetU16(file, 0x18, static_cast<uint16_t>(height));
  SetU16(file, 0x28, static_cast<uint16_t>(width));
  SetU16(file, 0x2A, static_cast<uint16_t>(height));
  file[0x2D] = static_cast<uint8_t>(frames);
  SetU32(file, 0x32, 64);
  // Each of the four channels is a four-byte count followed by its codes.
  SetU32(file, 0x36, static_cast<uint32_t>(4 * (4 + channel.size())));
  for (int c = 0; c < 4; ++c) {
    const std::size_t at = file.size();
    // The four bytes must exist before SetU32 writes to them, and the position is kept as an index
    // because growing the vector can move its storage.
    file.resize(at + 4);
    SetU32(file, at, static_cast<uint32_t>(channel.size()));
    file.insert(file.end(), channel.begin(), channel.end());
  }
  UDIB big;
  ASSERT_TRUE(DecodeExact(file, big));
  EXPECT_EQ(big.Height(), static_cast<int32_t>(height));
  EXPECT_EQ(big.frameCount, frames);
  EXPECT_EQ(big.cellHeight, 720);
  EXPECT_EQ(big.GetPixels32()[pixels - 1], 0u);
  // The same header over a file far too small to fill it is refused.
  file.resize(64 + 4 * (4 + 2));
  SetU32(file, 0x36, 4 * (4 + 2));
  for (int c = 0; c < 4; ++c) {
    // Each channel now takes 6 bytes: the count 2, then one run code and its value. That yields
    // 129 values per channel, far from the 34,099,200 the header still asks for.
    SetU32(file, 64 + 6 * c, 2);
    file[64 + 6 * c + 4] = 0x80;
    file[64 + 6 * c + 5] = 0;
  }
  EXPECT_FALSE(DecodeExact(file, big));
}

TEST(Bitmap, WritesTwentyFourBitsAndReadsBack) {
  // The names below are relative and dir.ReadFile finds the written file, so dir must be set up
  // before the first write.
  TempDir dir;
  UDIB s;
  ASSERT_TRUE(s.Create(3, 4, 0x80112233));
  // Alpha 0 here and 0x80 elsewhere are both lost in a 24-bit file, so both pixels come back with
  // alpha 255.
  s.GetPixels32()[0] = 0x00ABCDEF;
  ASSERT_TRUE(WriteBitmapFile(u"shot.bmp", s));
  const std::vector<uint8_t> f = dir.ReadFile("shot.bmp");
  ASSERT_EQ(f.size(), 54u + 12 * 4);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[2] | f[3] << 8, 54 + 48);
  EXPECT_EQ(f[10], 54);
  EXPECT_EQ(f[14], 40);
  EXPECT_EQ(f[28], 24);
  EXPECT_EQ(f[34] | f[35] << 8, 48);  // biSizeImage = height × row size
  // Surface pixel 0 is written first, with blue before green and red, so rows keep their stored
  // order and are not flipped. Byte 57 is already the blue of the next pixel.
  EXPECT_EQ(f[54], 0xEF);
  EXPECT_EQ(f[56], 0xAB);
  EXPECT_EQ(f[57], 0x33);
  for (int i = 63; i < 66; ++i) EXPECT_EQ(f[i], 0) << i;  // padding of row 0

  UDIB back;
  ASSERT_TRUE(UDIB::LoadFile(u"shot.bmp", back));
  EXPECT_EQ(back.GetPixels32()[0], 0xFFABCDEFu);
  EXPECT_EQ(back.GetPixels32()[11], 0xFF112233u);
  EXPECT_EQ(back.blendMode, kBlendCopy);

  EXPECT_FALSE(WriteBitmapFile(u"no/such/folder/shot.bmp", s));
  EXPECT_FALSE(UDIB::LoadFile(u"missing.bmp", back));
  // back held the picture read before, so a failed load empties the surface instead of leaving the
  // old picture in it.
  EXPECT_EQ(back.pixels, nullptr);
  // An 8-bit surface is refused by the writer.
  UDIB mask = testing_support::Make8Bit(2, 2, {1, 2, 3, 4});
  EXPECT_FALSE(WriteBitmapFile(u"mask.bmp", mask));
}

TEST(Bitmap, AFailedWriteIsReported) {
  // /dev/full can be opened like a file but fails writes for lack of space, so WriteBitmapFile has
  // to notice the error after a successful open.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  UDIB s;
  ASSERT_TRUE(s.Create(64, 64, 0xFF000000));
  EXPECT_FALSE(WriteBitmapFile(u"/dev/full", s));
}

}  // namespace
