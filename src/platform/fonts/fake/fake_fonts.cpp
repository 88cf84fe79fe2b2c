// The fake fonts backend: glyph bitmaps packed from the test's bit patterns.
#include "platform/fonts/fake/fake_fonts.h"

#include <cstring>

namespace platform {
namespace {

// A font opened on a face it shares with the test and with other fonts on that face, so glyphs set
// after opening are still found and renders adds up across them all. The opened pixel height
// scales nothing here.
class FakeFont final : public IFont {
 public:
  explicit FakeFont(std::shared_ptr<FakeFace> face) : face_(std::move(face)) {}

  int32_t Ascent() const override { return face_->ascent; }

  int32_t GlyphBitmap(char32_t c, int32_t scale16, GlyphMetrics& metrics,
                      std::vector<uint8_t>& buffer) override {
    metrics = GlyphMetrics{};
    auto found = face_->glyphs.find({c, scale16});
    // Scale 0 stands for every scale: its pattern is returned bit for bit, not resized.
    if (found == face_->glyphs.end()) found = face_->glyphs.find({c, 0});
    if (found == face_->glyphs.end()) return -1;
    // Counted before the blank check, so a blank glyph counts as a render while a missing one does
    // not.
    ++face_->renders;
    const FakeGlyph& glyph = found->second;
    metrics.cellIncX = glyph.cellIncX;
    if (glyph.rows.empty() || glyph.rows[0].empty()) return 0;
    uint32_t width = static_cast<uint32_t>(glyph.rows[0].size());
    uint32_t height = static_cast<uint32_t>(glyph.rows.size());
    uint32_t stride = GlyphRowStride(width);
    size_t total = static_cast<size_t>(stride) * height;
    if (buffer.size() < total) buffer.resize(total);
    // A reused buffer may hold an earlier glyph, and the loop below only sets bits, so the part in
    // use must be cleared first.
    std::memset(buffer.data(), 0, total);
    // With width 10 the stride is 4, and x = 9 sets 0x40 in the row's second byte. A row shorter
    // than the first leaves its remaining bits clear; a longer one is cut at width.
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width && x < glyph.rows[y].size(); ++x)
        if (glyph.rows[y][x] == '#') buffer[y * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    metrics.blackBoxX = width;
    metrics.blackBoxY = height;
    metrics.originX = glyph.originX;
    metrics.originY = glyph.originY;
    return static_cast<int32_t>(total);
  }

 private:
  std::shared_ptr<FakeFace> face_;
};

}  // namespace

std::shared_ptr<FakeFace> FakeFonts::AddFace(const std::u16string& name, int32_t ascent) {
  auto face = std::make_shared<FakeFace>();
  face->ascent = ascent;
  // Adding a name again replaces its entry, but fonts already open keep the old face alive.
  faces[name] = face;
  return face;
}

std::shared_ptr<FakeFace> FakeFonts::AddFile(const std::u16string& path, int32_t ascent) {
  auto face = std::make_shared<FakeFace>();
  face->ascent = ascent;
  files[path] = face;
  return face;
}

std::unique_ptr<IFont> FakeFonts::OpenFace(const std::u16string& name, int32_t pixelHeight,
                                           int32_t weight) {
  // Recorded before the lookup, so failed requests are listed too.
  openedFaces.push_back(name);
  auto found = faces.find(name);
  if (found == faces.end()) found = faces.find(u"");
  if (found == faces.end() || pixelHeight == 0) return nullptr;
  found->second->openedPixelHeight = pixelHeight;
  found->second->openedWeight = weight;
  return std::make_unique<FakeFont>(found->second);
}

std::unique_ptr<IFont> FakeFonts::OpenFile(const std::u16string& path, int32_t pixelHeight,
                                           int32_t weight) {
  openedFiles.push_back(path);
  auto found = files.find(path);
  // Unlike OpenFace, an unknown path gets no substitute.
  if (found == files.end() || pixelHeight == 0) return nullptr;
  found->second->openedPixelHeight = pixelHeight;
  found->second->openedWeight = weight;
  return std::make_unique<FakeFont>(found->second);
}

}  // namespace platform
