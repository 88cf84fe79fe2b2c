// File writing and picture helpers shared by the parts of the sample game.
#include "tools/samplegame/sample_game.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/bmp_builder.h"

// Turns sizes, colours and hit boxes into file bytes in memory and puts such bytes under the
// game's folder. The picture helpers only return data; a caller passes it to WriteFile, whose bool
// result lets the calls be chained with &&. Frames are given from the top down but pixels are
// produced from the bottom row up, so each strip helper walks y backwards and picks its colour
// with y / frameHeight. The 24-bit form is encoded here byte by byte, while the others leave the
// encoding to testing_support.
bool SampleGame::WriteFile(const std::string& relative, std::string_view bytes) const {
  std::filesystem::path p = std::filesystem::path(folder) / relative;
  std::error_code ec;
  // The error code overload keeps a failure here from throwing. The code needs no check: without
  // the folder the stream does not open, the write does nothing and the result is false.
  std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool SampleGame::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
  return WriteFile(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string StripBmp(int width, int frameHeight, const std::vector<Rgb>& colours) {
  const int height = frameHeight * static_cast<int>(colours.size());
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixels = stride * static_cast<uint32_t>(height);
  std::string out;
  // Low byte first, as BMP requires, whatever the byte order of the host.
  auto u16 = [&](uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  u32(14 + 40 + pixels);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(static_cast<uint32_t>(width));
  // A positive height marks the rows as bottom-up, so it must agree with the direction of the loop
  // below.
  u32(static_cast<uint32_t>(height));
  u16(1);
  u16(24);
  u32(0);
  u32(pixels);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // Here y counts from the top: with three frames of 10 rows, the first row written is y = 29 from
  // colours[2] and the last is y = 0 from colours[0].
  for (int y = height - 1; y >= 0; --y) {
    const Rgb c = colours[static_cast<std::size_t>(y / frameHeight)];
    std::string row;
    for (int x = 0; x < width; ++x) {
      row += static_cast<char>(c.blue);
      row += static_cast<char>(c.green);
      row += static_cast<char>(c.red);
    }
    row.resize(stride, '\0');
    out += row;
  }
  return out;
}

std::vector<uint8_t> StripBmp32(int width, int frameHeight, const std::vector<uint32_t>& colours) {
  const int height = frameHeight * static_cast<int>(colours.size());
  std::vector<uint32_t> pixels;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) pixels.push_back(colours[static_cast<std::size_t>(y / frameHeight)]);
  return testing_support::MakeBmp32(width, height, pixels);
}

std::vector<uint8_t> BorderedStripBmp32(int width, int frameHeight, uint32_t border, const std::vector<uint32_t>& colours) {
  const int height = frameHeight * static_cast<int>(colours.size());
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = height - 1; y >= 0; --y) {
    // The row within its own frame, so that every frame gets a border and not just the whole
    // strip: with frames of 10 rows, y = 10 and y = 19 are both edges.
    const int inY = y % frameHeight;
    for (int x = 0; x < width; ++x) {
      const bool edge = x == 0 || x == width - 1 || inY == 0 || inY == frameHeight - 1;
      pixels.push_back(edge ? border : colours[static_cast<std::size_t>(y / frameHeight)]);
    }
  }
  return testing_support::MakeBmp32(width, height, pixels);
}

std::vector<uint8_t> HitTableBmp(int width, int height, const std::vector<HitBox>& boxes) {
  return testing_support::MakeHitTable(width, height, boxes);
}

std::u16string SpriteValue(const std::string& picture, int frames, int x, int y) {
  const std::string value = picture + ", " + std::to_string(frames) + ", " + std::to_string(x) + ", " + std::to_string(y);
  // Each char becomes one UTF-16 unit without decoding, so the picture name must be plain ASCII.
  return {value.begin(), value.end()};
}
