// The font context: faces from the platform's fonts service, glyphs reduced once and cached.
#include "graphics/dib_font.h"

#include "platform/text/text.h"

namespace {

// A font larger than this is not a game's text font; refusing it keeps a damaged settings value
// from asking for glyph bitmaps of gigabytes.
constexpr int32_t kMaxPointSize = 1000;
// The cache is dropped whole when it grows past this many glyphs (a few megabytes at most).
constexpr size_t kMaxCachedGlyphs = 8192;

// MulDiv(a, 96, 72): pixels at 96 dpi, rounded half away from zero.
int32_t PointsToPixels(int32_t points) {
  int64_t p = static_cast<int64_t>(points) * 96;
  return static_cast<int32_t>(p >= 0 ? (p + 36) / 72 : (p - 36) / 72);
}

}  // namespace

UDIBFont::~UDIBFont() { Release(); }

bool UDIBFont::Create(int32_t pointSize, int32_t weight, const char16_t* faceName,
                      const char16_t* privateFontFile) {
  std::u16string file = privateFontFile ? privateFontFile : u"";
  if (main_) {
    // The private font file counts too: a different one cannot be taken in silently.
    return pointSize == pointSize_ && weight == weight_ && faceName && faceName_ == faceName &&
           file == requestedFontFile_;
  }
  if (pointSize == 0 || pointSize > kMaxPointSize || pointSize < -kMaxPointSize || weight == 0 || !faceName ||
      !*faceName)
    return false;
  // A positive size asks for a character height, a negative one for a cell height (ascent and
  // descent) of its magnitude, as the sign of a Windows font height does.
  int32_t height = PointsToPixels(pointSize);
  main_ = platform::GetFonts().OpenFace(faceName, height, weight);
  if (!main_) {
    Release();
    return false;
  }
  pointSize_ = pointSize;
  weight_ = weight;
  faceName_ = faceName;
  privateFontFile_.clear();
  requestedFontFile_ = file;
  if (!file.empty()) {
    // The extra font is the file's own face, whatever its file is called.
    extra_ = platform::GetFonts().OpenFile(file, height, 0);
    if (extra_) privateFontFile_ = file;
  }
  extraActive_ = false;
  Select(main_.get());
  return true;
}

void UDIBFont::Release() {
  main_.reset();
  extra_.reset();
  active_ = nullptr;
  extraActive_ = false;
  ascent_ = 0;
  pointSize_ = 0;
  weight_ = 0;
  faceName_.clear();
  privateFontFile_.clear();
  requestedFontFile_.clear();
  cache_.clear();
}

platform::IFont* UDIBFont::Select(platform::IFont* font) {
  if (!main_ || !font) return nullptr;
  platform::IFont* previous = active_;
  active_ = font;
  ascent_ = font->Ascent();
  return previous;
}

void UDIBFont::UseMainFont() {
  if (extraActive_ || !active_) {
    extraActive_ = false;
    Select(main_.get());
  }
}

void UDIBFont::UseExtraFont() {
  if (!extraActive_ && extra_) {
    extraActive_ = true;
    Select(extra_.get());
  }
}

int32_t UDIBFont::GetGlyphBitmap(char16_t c, platform::GlyphMetrics& metrics, double scale,
                                 std::vector<uint8_t>& buffer) {
  if (!active_) return -1;
  return active_->GlyphBitmap(c, ScaleValue(scale), metrics, buffer);
}

const GlyphCoverage* UDIBFont::GetGlyph(char16_t c, double scale, std::vector<uint8_t>& buffer) {
  if (!active_) return nullptr;
  uint32_t scale16 = static_cast<uint32_t>(ScaleValue(scale));
  uint64_t key = (static_cast<uint64_t>(extraActive_) << 63) | (static_cast<uint64_t>(scale16) << 16) | c;
  auto found = cache_.find(key);
  if (found != cache_.end()) return &found->second;
  platform::GlyphMetrics metrics;
  int32_t bytes = GetGlyphBitmap(c, metrics, scale, buffer);
  if (bytes < 0) return nullptr;
  ++rendered_;
  if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
  GlyphCoverage& glyph = cache_[key];
  // A blank glyph (a space) has no bitmap: it reduces to nothing rather than to whatever the
  // buffer held before.
  if (bytes == 0) metrics.blackBoxX = metrics.blackBoxY = 0;
  ReduceGlyph(buffer.data(), bytes, metrics, glyph);
  return &glyph;
}
