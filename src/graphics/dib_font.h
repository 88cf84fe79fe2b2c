// UDIBFont, the font context shared by the text surfaces: the game's main font, an optional
// extra font from a private font file for four private-use characters, and a cache of reduced
// glyphs so that a message revealed step by step renders each glyph once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/glyph_coverage.h"
#include "platform/fonts/fonts.h"

class UDIBFont {
 public:
  UDIBFont() = default;
  ~UDIBFont();
  UDIBFont(const UDIBFont&) = delete;
  UDIBFont& operator=(const UDIBFont&) = delete;

  // Makes the context once: a second call succeeds only when it asks for what is already there
  // (release first to change it). privateFontFile may be null or empty.
  bool Create(int32_t pointSize, int32_t weight, const char16_t* faceName,
              const char16_t* privateFontFile);
  void Release();
  bool IsCreated() const { return main_ != nullptr; }

  // Makes font the active one and reads its metrics; returns the font it replaced (null
  // without a context).
  platform::IFont* Select(platform::IFont* font);
  void UseMainFont();
  void UseExtraFont();
  bool HasExtraFont() const { return extra_ != nullptr; }
  bool ExtraFontActive() const { return extraActive_; }

  // The active font's 1-bit bitmap of c at a scale (the transformation's diagonal is
  // trunc(scale x 65535) in 16.16); -1 without a context or when the glyph cannot be made.
  int32_t GetGlyphBitmap(char16_t c, platform::GlyphMetrics& metrics, double scale,
                         std::vector<uint8_t>& buffer);
  // The active font's glyph of c reduced to alpha levels, from the cache when it was made
  // before; buffer receives the bitmap on a miss. Null when the glyph cannot be made. The
  // pointer stays valid until the next call.
  const GlyphCoverage* GetGlyph(char16_t c, double scale, std::vector<uint8_t>& buffer);

  // Ascent in pixels of the active font at its normal size.
  int32_t Ascent() const { return ascent_; }
  int32_t PointSize() const { return pointSize_; }
  int32_t Weight() const { return weight_; }
  const std::u16string& FaceName() const { return faceName_; }
  const std::u16string& PrivateFontFile() const { return privateFontFile_; }
  // Glyphs rendered since the context was made (cache misses).
  uint64_t GlyphsRendered() const { return rendered_; }

 private:
  static int32_t ScaleValue(double scale) { return static_cast<int32_t>(scale * 65535); }

  std::unique_ptr<platform::IFont> main_;
  std::unique_ptr<platform::IFont> extra_;
  platform::IFont* active_ = nullptr;
  bool extraActive_ = false;
  int32_t ascent_ = 0;
  int32_t pointSize_ = 0;
  int32_t weight_ = 0;
  std::u16string faceName_;
  std::u16string privateFontFile_;   // the file the extra font came from; empty when none
  std::u16string requestedFontFile_; // what Create was asked for, to compare a second call
  std::unordered_map<uint64_t, GlyphCoverage> cache_;
  uint64_t rendered_ = 0;
};
