// Writers of the picture formats for tests, fuzz seeds and the sample game.
#include "support/image_fixtures.h"

#include <algorithm>
#include <cstring>

#include "support/temp_dir.h"

namespace testing_support {
namespace {

// Overwrites two bytes that must already exist, low byte first. The vector isn't grown, so callers
// size the header before filling it in.
void Put16At(std::vector<uint8_t>& out, std::size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32At(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Takes the bytes at start, start + stride and so on as one channel and codes it greedily as
// repeats and literals. Four little-endian bytes with the number of code bytes, not of decoded
// bytes, go in front. An empty channel gives just a zero count.
std::vector<uint8_t> EncodeRunLengthChannel(const std::vector<uint8_t>& bytes, std::size_t start,
                                            std::size_t stride) {
  std::vector<uint8_t> channel;
  for (std::size_t i = start; i < bytes.size(); i += stride) channel.push_back(bytes[i]);
  std::vector<uint8_t> codes;
  std::size_t i = 0;
  while (i < channel.size()) {
    std::size_t run = 1;
    while (i + run < channel.size() && run < 129 && channel[i + run] == channel[i]) ++run;
    if (run >= 2) {
      // A repeat of 2 to 129 becomes a code of 255 down to 128, followed by the byte. The limit of
      // 129 above keeps these codes clear of the literal codes, 0 to 127.
      codes.push_back(static_cast<uint8_t>(257 - run));
      codes.push_back(channel[i]);
      i += run;
      continue;
    }
    std::size_t n = 1;
    // A literal stops before two equal bytes, so that they start a repeat of their own. For 5, 6,
    // 7, 7, 7 the literal takes 5 and 6 and the codes are 1, 5, 6, 254, 7. A last byte with no
    // successor joins the literal.
    while (i + n < channel.size() && n < 128 &&
           !(i + n + 1 < channel.size() && channel[i + n] == channel[i + n + 1]))
      ++n;
    codes.push_back(static_cast<uint8_t>(n - 1));
    codes.insert(codes.end(), channel.begin() + i, channel.begin() + i + n);
    i += n;
  }
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(codes.size()));
  out.insert(out.end(), codes.begin(), codes.end());
  return out;
}

std::vector<uint8_t> BuildGvsGraphics(const GvsPicture& p) {
  const std::size_t bpp = p.pixelType == 2 ? 1 : 4;
  std::vector<uint8_t> data;
  if (p.compression == 1) {
    // Type 1 codes three channels but still steps four bytes a pixel, which leaves the alpha byte
    // out.
    const int channels = p.pixelType == 0 ? 4 : p.pixelType == 1 ? 3 : 1;
    for (int c = 0; c < channels; ++c) {
      const std::vector<uint8_t> stream = EncodeRunLengthChannel(p.pixels, c, bpp);
      data.insert(data.end(), stream.begin(), stream.end());
    }
  } else if (p.pixelType == 1) {
    // Raw type 1 copies three bytes of every four. An incomplete pixel at the end is dropped.
    for (std::size_t i = 0; i + 3 < p.pixels.size(); i += 4)
      data.insert(data.end(), p.pixels.begin() + i, p.pixels.begin() + i + 3);
  } else {
    data = p.pixels;
  }
  std::vector<uint8_t> out(64, 0);
  // Twelve characters and their terminating zero.
  std::memcpy(out.data(), "GVS-Graphics", 13);
  // The default counts four bytes a pixel for type 1 too, although only three are stored: 4 × 2
  // pixels give 32. A negative width or height counts as 0.
  const uint32_t bufferSize =
      p.pixelBufferSize ? p.pixelBufferSize
                        : static_cast<uint32_t>(std::max<int>(p.width, 0) * std::max<int>(p.height, 0) * bpp);
  Put32At(out, 0x12, bufferSize);
  Put16At(out, 0x16, static_cast<uint16_t>(p.width));
  Put16At(out, 0x18, static_cast<uint16_t>(p.height));
  Put16At(out, 0x20, static_cast<uint16_t>(p.offsetX));
  Put16At(out, 0x22, static_cast<uint16_t>(p.offsetY));
  Put16At(out, 0x24, static_cast<uint16_t>(p.cellX));
  Put16At(out, 0x26, static_cast<uint16_t>(p.cellY));
  Put16At(out, 0x28, static_cast<uint16_t>(p.cellWidth));
  Put16At(out, 0x2A, static_cast<uint16_t>(p.stripHeight));
  out[0x2C] = p.frame;
  out[0x2D] = p.frameCount;
  out[0x30] = p.pixelType;
  out[0x31] = p.compression;
  // Offsets count from the start of the block, and 0 says there is no palette. With a 1024-byte
  // palette these are 64 for the palette and 1088 for the data.
  const uint32_t paletteOffset = p.palette.empty() ? 0 : 64;
  const uint32_t dataOffset = 64 + static_cast<uint32_t>(p.palette.size());
  Put32At(out, 0x32, dataOffset);
  Put32At(out, 0x36, static_cast<uint32_t>(data.size()));
  Put32At(out, 0x3A, paletteOffset);
  out[0x3E] = p.transparency;
  out[0x3F] = p.blendMode;
  out.insert(out.end(), p.palette.begin(), p.palette.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> BuildGvsComposition(int16_t width, int16_t height,
                                         const std::vector<std::vector<uint8_t>>& layers) {
  std::vector<uint8_t> out(32, 0);
  std::memcpy(out.data(), "GVS-Composition", 16);
  // The layer count has a single byte, so a composition holds at most 255 layers.
  out[0x11] = static_cast<uint8_t>(layers.size());
  Put16At(out, 0x16, static_cast<uint16_t>(width));
  Put16At(out, 0x18, static_cast<uint16_t>(height));
  for (const std::vector<uint8_t>& layer : layers) out.insert(out.end(), layer.begin(), layer.end());
  return out;
}

std::vector<uint8_t> BuildBitmap(int32_t width, int32_t height, uint16_t bits,
                                 const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * (bits / 8);
  // Rounds up to a multiple of 4: three pixels of 24 bits take 9 bytes and are stored in 12.
  const std::size_t stride = (rowBytes + 3) & ~std::size_t{3};
  const uint32_t dataOffset = 54 + static_cast<uint32_t>(palette.size());
  std::vector<uint8_t> out(dataOffset, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32At(out, 2, static_cast<uint32_t>(dataOffset + stride * height));
  Put32At(out, 10, dataOffset);
  Put32At(out, 14, 40);
  Put32At(out, 18, static_cast<uint32_t>(width));
  // A positive height means that the bottom row comes first, which is the order the rows are given
  // in.
  Put32At(out, 22, static_cast<uint32_t>(height));
  Put16At(out, 26, 1);
  Put16At(out, 28, bits);
  std::copy(palette.begin(), palette.end(), out.begin() + 54);
  for (int32_t r = 0; r < height; ++r) {
    const std::size_t from = r * rowBytes;
    // Both the padding and anything missing from a short rows vector are written as zeros, so the
    // file always has its full size.
    for (std::size_t i = 0; i < stride; ++i)
      out.push_back(i < rowBytes && from + i < rows.size() ? rows[from + i] : 0);
  }
  return out;
}

}  // namespace testing_support
