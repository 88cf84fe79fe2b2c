// A fonts backend for tests: faces and font files whose glyphs are exact bit patterns given by
// the test, with a count of the glyphs rendered so that caching can be seen.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts/fonts.h"

namespace platform {

struct FakeGlyph {
  // Rows top-down, one character per bit: '#' set, anything else clear. All rows as wide as the
  // first; no rows makes a blank glyph (0 bytes).
  std::vector<std::string> rows;
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t cellIncX = 0;
};

struct FakeFace {
  int32_t ascent = 0;
  // A glyph for one scale (16.16) is looked up first, then the glyph for every scale (scale 0).
  std::map<std::pair<char32_t, int32_t>, FakeGlyph> glyphs;
  // What the engine asked for when it opened the face, and how often it rendered a glyph.
  int32_t openedPixelHeight = 0;
  int32_t openedWeight = 0;
  int renders = 0;

  void Set(char32_t c, FakeGlyph glyph, int32_t scale16 = 0) { glyphs[{c, scale16}] = std::move(glyph); }
};

class FakeFonts final : public IFonts {
 public:
  // Faces by name; the face named "" answers every unknown name (the silent substitution).
  std::map<std::u16string, std::shared_ptr<FakeFace>> faces;
  // Font files by engine path.
  std::map<std::u16string, std::shared_ptr<FakeFace>> files;
  std::vector<std::u16string> openedFaces;
  std::vector<std::u16string> openedFiles;

  std::shared_ptr<FakeFace> AddFace(const std::u16string& name, int32_t ascent);
  std::shared_ptr<FakeFace> AddFile(const std::u16string& path, int32_t ascent);

  std::unique_ptr<IFont> OpenFace(const std::u16string& name, int32_t pixelHeight,
                                  int32_t weight) override;
  std::unique_ptr<IFont> OpenFile(const std::u16string& path, int32_t pixelHeight,
                                  int32_t weight) override;
};

// Installs a fake fonts backend for the life of the object.
class ScopedFakeFonts {
 public:
  ScopedFakeFonts() { SetFonts(&fonts); }
  ~ScopedFakeFonts() { SetFonts(nullptr); }
  FakeFonts fonts;
};

}  // namespace platform
