// The real fonts: fontconfig finds a face by name the way the Windows font mapper would for a
// Shift-JIS, fixed-pitch request, and FreeType renders its glyphs as 1-bit bitmaps.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <map>

#include "platform/files/files.h"
#include "platform/fonts/fonts.h"
#include "platform/text/text.h"

namespace platform {
namespace {

// The FreeType library lives as long as the last face made from it.
struct Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

// A face must be able to draw the kana and a common kanji to stand in for a Japanese font.
bool HasJapanese(FcPattern* font) {
  FcCharSet* chars = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch || !chars) return false;
  return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x65E5);
}

class FreeTypeFont final : public IFont {
 public:
  // A negative height is a cell height: the character height is the part of it that the em
  // takes, by the font's Windows ascent and descent.
  FreeTypeFont(std::shared_ptr<Library> library, FT_Face face, int32_t pixelHeight, bool embolden)
      : library_(std::move(library)), face_(face), pixelHeight_(pixelHeight), embolden_(embolden) {
    int32_t units = face_->units_per_EM ? face_->units_per_EM : 1000;
    int64_t winAscent = face_->ascender;
    int64_t winDescent = -static_cast<int64_t>(face_->descender);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
    }
    if (pixelHeight_ < 0) {
      const int64_t cell = winAscent + winDescent > 0 ? winAscent + winDescent : units;
      const int64_t em = (-static_cast<int64_t>(pixelHeight_) * units + cell / 2) / cell;
      pixelHeight_ = static_cast<int32_t>(em < 1 ? 1 : em);
    }
    ascent_ = static_cast<int32_t>((winAscent * pixelHeight_ + units / 2) / units);
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  int32_t Ascent() const override { return ascent_; }

  int32_t GlyphBitmap(char32_t c, int32_t scale16, GlyphMetrics& metrics,
                      std::vector<uint8_t>& buffer) override {
    metrics = GlyphMetrics{};
    if (!ActivateScale(scale16)) return -1;
    FT_UInt index = FT_Get_Char_Index(face_, c);
    // Outlines only: the engine always asks for a transformed glyph, which never uses the
    // embedded bitmaps.
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0) return -1;
    FT_GlyphSlot slot = face_->glyph;
    if (embolden_) FT_GlyphSlot_Embolden(slot);
    metrics.cellIncX = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    metrics.cellIncY = static_cast<int32_t>((slot->advance.y + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0) return 0;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return -1;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0) return 0;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || !bm.buffer) return -1;
    uint32_t stride = GlyphRowStride(bm.width);
    uint32_t rowBytes = (bm.width + 7) / 8;
    size_t total = static_cast<size_t>(stride) * bm.rows;
    if (buffer.size() < total) buffer.resize(total);
    std::memset(buffer.data(), 0, total);
    for (uint32_t row = 0; row < bm.rows; ++row) {
      const uint8_t* src = bm.pitch >= 0 ? bm.buffer + static_cast<size_t>(bm.pitch) * row
                                         : bm.buffer + static_cast<ptrdiff_t>(-bm.pitch) * (bm.rows - 1 - row);
      std::memcpy(buffer.data() + static_cast<size_t>(stride) * row, src, rowBytes);
    }
    metrics.blackBoxX = bm.width;
    metrics.blackBoxY = bm.rows;
    metrics.originX = slot->bitmap_left;
    metrics.originY = slot->bitmap_top;
    return static_cast<int32_t>(total);
  }

 private:
  // One FreeType size object per scale in use, so that switching between the sizes of a text
  // does not set the size (and run the font's hinting set-up) again.
  bool ActivateScale(int32_t scale16) {
    if (scale16 <= 0) return false;
    auto found = sizes_.find(scale16);
    if (found != sizes_.end()) return FT_Activate_Size(found->second) == 0;
    if (sizes_.size() >= 8) {
      for (auto& [scale, size] : sizes_) FT_Done_Size(size);
      sizes_.clear();
    }
    FT_Size size = nullptr;
    if (FT_New_Size(face_, &size) != 0) return false;
    // The em height in 26.6 points at 72 dpi, i.e. pixels: pixelHeight × scale16 / 65536.
    FT_F26Dot6 height = static_cast<FT_F26Dot6>((static_cast<int64_t>(pixelHeight_) * scale16) >> 10);
    if (FT_Activate_Size(size) != 0 || height < 1 || FT_Set_Char_Size(face_, 0, height, 72, 72) != 0) {
      FT_Done_Size(size);
      return false;
    }
    sizes_.emplace(scale16, size);
    return true;
  }

  std::shared_ptr<Library> library_;
  FT_Face face_;
  int32_t pixelHeight_;
  bool embolden_;
  int32_t ascent_ = 0;
  std::map<int32_t, FT_Size> sizes_;
};

class FreeTypeFonts final : public IFonts {
 public:
  FreeTypeFonts() = default;
  // fontconfig keeps its configuration until told otherwise; give it back at exit.
  ~FreeTypeFonts() override {
    if (config_) {
      FcConfigDestroy(config_);
      FcFini();
    }
  }
  FreeTypeFonts(const FreeTypeFonts&) = delete;
  FreeTypeFonts& operator=(const FreeTypeFonts&) = delete;

  std::unique_ptr<IFont> OpenFace(const std::u16string& name, int32_t pixelHeight,
                                  int32_t weight) override {
    if (pixelHeight == 0 || !EnsureLibrary() || !EnsureConfig()) return nullptr;
    std::string file;
    int index = 0;
    bool embolden = false;
    // Without any Japanese face the best other face still beats having no text at all.
    if (!Match(config_, text::ToUtf8(name), weight, true, file, index, embolden) &&
        !Match(config_, "monospace", weight, true, file, index, embolden) &&
        !Match(config_, "", weight, true, file, index, embolden) &&
        !Match(config_, text::ToUtf8(name), weight, false, file, index, embolden))
      return nullptr;
    return Make(file, index, pixelHeight, embolden);
  }

  std::unique_ptr<IFont> OpenFile(const std::u16string& path, int32_t pixelHeight,
                                  int32_t /*weight*/) override {
    if (pixelHeight == 0 || !EnsureLibrary()) return nullptr;
    std::string native;
    if (!InsideGameFolder(path, native)) return nullptr;
    return Make(native, 0, pixelHeight, false);
  }

 private:
  bool EnsureLibrary() {
    if (!library_) library_ = std::make_shared<Library>();
    return library_->ft != nullptr;
  }

  bool EnsureConfig() {
    if (!config_) config_ = FcInitLoadConfigAndFonts();
    return config_ != nullptr;
  }

  // Matches a family with Japanese and fixed pitch preferred; with requireJapanese, true only
  // for a face that has Japanese.
  static bool Match(FcConfig* config, const std::string& family, int32_t weight,
                    bool requireJapanese, std::string& file, int& index, bool& embolden) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!family.empty())
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    int w = weight <= 0 ? 400 : weight > 1000 ? 1000 : weight;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(w));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return false;
    bool ok = false;
    FcChar8* path = nullptr;
    if ((!requireJapanese || HasJapanese(font)) &&
        FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path) {
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      FcBool bold = FcFalse;
      embolden = FcPatternGetBool(font, FC_EMBOLDEN, 0, &bold) == FcResultMatch && bold;
      ok = true;
    }
    FcPatternDestroy(font);
    return ok;
  }

  // A private font file must lie inside the game folder (the current directory): no absolute
  // path, no drive, no "..", and no symbolic link that leads out of it.
  static bool InsideGameFolder(const std::u16string& path, std::string& native) {
    if (path.empty() || path[0] == u'\\' || path[0] == u'/' ||
        path.find(u':') != std::u16string::npos)
      return false;
    size_t start = 0;
    while (start <= path.size()) {
      size_t end = path.find_first_of(u"\\/", start);
      if (end == std::u16string::npos) end = path.size();
      if (path.compare(start, end - start, u"..") == 0) return false;
      start = end + 1;
    }
    return files::LeadsInsideGameFolder(files::NativePath(path), &native);
  }

  std::unique_ptr<IFont> Make(const std::string& file, int index, int32_t pixelHeight,
                              bool embolden) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_->ft, file.c_str(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<FreeTypeFont>(library_, face, pixelHeight, embolden);
  }

  std::shared_ptr<Library> library_;
  FcConfig* config_ = nullptr;
};

IFonts* g_override = nullptr;

}  // namespace

IFonts& GetFonts() {
  static FreeTypeFonts real;
  return g_override ? *g_override : real;
}

void SetFonts(IFonts* fonts) { g_override = fonts; }

}  // namespace platform
