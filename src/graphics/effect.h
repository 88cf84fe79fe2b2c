// The transition set: one operation per transition kind on screen-size 32-bit buffers (rows
// bottom-up) with a progress of 0 to 255, and the tables they share. CEffectMMX rounds the
// byte-wise blends as the MMX paths do.
#pragma once

#include <cstdint>
#include <vector>

class CEffect {
 public:
  // The game size of the main window; a size that is not positive, or tables that cannot be
  // had, leave an effect of size 0 whose operations touch nothing.
  CEffect(int32_t width, int32_t height);
  virtual ~CEffect();
  CEffect(const CEffect&) = delete;
  CEffect& operator=(const CEffect&) = delete;

  // Slot order. "from" is the old picture, "to" the new one, "out" the frame being presented;
  // out never aliases an input. Every operation returns true.
  virtual bool Fade(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool CrossFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool Blur(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool Negate(uint32_t* out, const uint32_t* picture);
  virtual bool Grayscale(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool AddFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool SubtractFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool GridDissolve(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool RuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule, int32_t a);
  virtual bool SoftRuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule,
                            int32_t a);
  virtual bool StarWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool SwirlStarWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool ShakeXY(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool ShakeX(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool ShakeY(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool Rotate(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool ZoomIn(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool ZoomFromCentre(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool Mosaic(uint32_t* out, const uint32_t* picture, int32_t a);
  virtual bool VerticalBlinds(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool BlindsUp(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool BlindsDown(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool DitherDissolve(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);
  virtual bool MagnifyFade(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a);
  virtual bool TileFlip(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a);

  // Records the edge (x0, y0)→(x1, y1) in the span tables.
  void TraceEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  // Copies the triangle of source within the three points into out.
  void FillTriangle(uint32_t* out, const int32_t x[3], const int32_t y[3], const uint32_t* source);

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  // sin(k) of the 256-step circle, scaled by 255; cos(k) is 64 entries further on.
  int32_t Sin(int32_t k) const { return sineTable[k & 255]; }
  int32_t Cos(int32_t k) const { return sineTable[(k & 255) + 64]; }
  const int32_t* SineTable() const { return sineTable; }
  float TileAngle(int32_t diagonal) const { return tileAngles[static_cast<std::size_t>(diagonal)]; }

 protected:
  // The whole picture into out (nothing for an effect of size 0).
  void CopyAll(uint32_t* out, const uint32_t* picture) const;
  std::size_t PixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
  // The source rows and columns of MagnifyFade and its level; false when the level is 0.
  bool MagnifyTables(int32_t a, int32_t& level);
  // MagnifyFade in the plain rounding or the MMX one.
  void Magnify(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a, bool mmx);
  void Shake(uint32_t* out, const uint32_t* picture, int32_t dx, int32_t dy);
  void Zoom(uint32_t* out, const uint32_t* picture, double z);
  void Blinds(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a, int kind);

  int32_t width = 0, height = 0;
  int64_t byteSize = 0;
  int32_t tileSize = 64;
  int32_t tilesAcross = 0, tilesDown = 0;
  int32_t diagonalCount = 0;
  int32_t sineTable[320] = {};
  std::vector<int32_t> rowTable;
  std::vector<int32_t> columnTable;
  std::vector<int32_t> spanLeft, spanRight;
  // Per diagonal, for each pixel of a tile, where it lands: row × 64 + column, −1 off the tile.
  std::vector<int16_t> tileMap;
  std::vector<float> tileAngles;
  // Per tile pixel (row k, column l from the centre): c·l + s·k, and c and s times k·c − s·l,
  // the parts of the flip's mapping that do not depend on the angle.
  std::vector<float> tileAlong, tileCrossC, tileCrossS;
};

class CEffectMMX final : public CEffect {
 public:
  using CEffect::CEffect;
  ~CEffectMMX() override;

  bool Fade(uint32_t* out, const uint32_t* picture, int32_t a) override;
  bool CrossFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) override;
  bool AddFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) override;
  bool SubtractFade(uint32_t* out, const uint32_t* from, const uint32_t* to, int32_t a) override;
  bool RuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule, int32_t a) override;
  bool SoftRuleWipe(uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* rule,
                    int32_t a) override;
  bool MagnifyFade(uint32_t* out, const uint32_t* picture, const uint32_t* weights, int32_t a) override;
};
