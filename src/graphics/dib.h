// UDIB, the engine's one software drawing surface: a bitmap header, an owned 16-byte-aligned
// pixel buffer (32-bit BGRA or 8-bit with a palette) and the state it is drawn with as a source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The Windows bitmap information header, kept field for field since the image files carry it.
struct BitmapInfoHeader {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: rows stored bottom-up
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// A part of a surface in top-down pixel coordinates.
struct ImageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// A projected vertex of a rotated surface; u and v run 0..1 over the cell.
struct QuadVertex {
  float x = 0, y = 0, z = 0, u = 0, v = 0;
};

enum BlendMode : int32_t {
  kBlendCopy = 0,
  kBlendCopyColour = 1,
  kBlendAlpha = 2,
  kBlendAdd = 3,
  kBlendGrey = 4,
  kBlendScreen = 5,
  kBlendSoftLight = 6,
  kBlendLinearLight = 7,
  kBlendMultiply = 8,
  kBlendDarken = 9,
  kBlendBurn = 10,
  kBlendSaturate = 11,
  kBlendTint = 12,  // and every mode above
};

// Set by the core's start-up when the processor reports MMX; selects the MMX forms of the alpha
// and screen blends and of BlendFill, which round differently from the plain forms.
extern bool MmxAvailable;

// A process-wide grow-only work buffer. Growing drops the contents.
class ScratchBuffer {
 public:
  ScratchBuffer() = default;
  ~ScratchBuffer();
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;

  // At least n bytes, 16-byte aligned; null when memory runs out.
  void* Reserve(std::size_t n);
  std::size_t Capacity() const { return capacity_; }

  // The row and column tables of the scaled blit, and the work pixels shared by the scaled and
  // rotated blits and the blur filter.
  static ScratchBuffer& RowTable();
  static ScratchBuffer& ColumnTable();
  static ScratchBuffer& WorkPixels();

 private:
  uint8_t* pointer_ = nullptr;
  std::size_t capacity_ = 0;
};

class UDIB {
 public:
  UDIB() = default;
  UDIB(const UDIB& other);
  UDIB& operator=(const UDIB& other);
  virtual ~UDIB();

  void Release();
  bool ReservePixels(uint32_t bytes);
  bool SetPalette(uint32_t count, const uint8_t* entries);
  bool SetChildCount(uint32_t n);
  void ReleaseChildren();
  bool Create(int32_t width, int32_t height, uint32_t colour);
  UDIB& Copy(const UDIB& source);

  uint32_t* GetPixels32() const;
  void Clear();
  void Fill(const ImageRect* rect, uint32_t colour);
  void BlendFill(const ImageRect* rect, uint32_t colour);

  uint32_t SetFrameCount(uint32_t n);
  bool SelectFrame(uint32_t n);
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  void GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  int GetMaskValue(int32_t x, int32_t y) const;
  bool IsMaskSet(int32_t x, int32_t y) const;
  bool IsOpaqueAt(int32_t x, int32_t y, uint32_t frame) const;
  int ComposeByMask(int key, const UDIB& mask, const UDIB& base, const UDIB& highlight);

  // Drawing (blit.cpp).
  bool Blt(int32_t mode, int32_t x, int32_t y, const UDIB& source, const ImageRect* sourceRect,
           uint32_t tint);
  void Setup3D();
  // A filter layer's effect on this surface inside its clip rectangle (screen_filter.cpp).
  bool ApplyFilter(int32_t kind, int32_t x, int32_t y, int32_t p1, int32_t p2);

  // Image files (image_files.cpp). The decoders take the data's length and refuse anything that
  // would read outside it.
  static bool LoadFile(std::u16string_view path, UDIB& surface);
  static bool Decode(const uint8_t* bytes, std::size_t size, UDIB& surface);
  bool DecodeGvs(const uint8_t* bytes, std::size_t size);

  int32_t Width() const { return header.biWidth; }
  int32_t Height() const { return header.biHeight; }
  bool Is32Bit() const { return header.biBitCount == 32 && pixels != nullptr; }
  bool Is8Bit() const { return header.biBitCount == 8 && pixels != nullptr; }

  BitmapInfoHeader header;
  uint8_t* pixels = nullptr;  // owned, 16-byte aligned
  uint32_t capacity = 0;
  uint8_t* palette = nullptr;  // owned, 256 × (blue, green, red, reserved)
  int32_t offsetX = 0, offsetY = 0;
  int32_t cellX = 0, cellY = 0, cellWidth = 0, cellHeight = 0;
  int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  uint32_t frame = 0;
  uint32_t frameCount = 0;
  uint8_t opacity = 255;
  int32_t blendMode = 0;
  float scale = 1.0f;
  float angleX = 0, angleY = 0, angleZ = 0;
  uint32_t frontFrame = 0, backFrame = 0;
  uint32_t childCount = 0;
  UDIB* children = nullptr;  // owned array of childCount surfaces
  QuadVertex quad[4];
  float facing = 0;
  float quadMinX = 0, quadMinY = 0, quadMaxX = 0, quadMaxY = 0;
  bool is3D = false;
  int32_t rect3DLeft = 0, rect3DTop = 0, rect3DRight = 0, rect3DBottom = 0;

 private:
  void ResetState();
  void FreePixels();
  void FillRows(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
  void RunFill(int kernel, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
  bool ClipToSurface(const ImageRect& rect, int32_t& x, int32_t& y, int32_t& w, int32_t& h) const;
  int64_t MaskIndex(int32_t x, int32_t y) const;  // −1 outside the mask
  // Pixels the header promises that the buffer really holds (0 when it holds fewer).
  std::size_t PixelCount() const;
};

// Projection helpers of the rotated blit (blit.cpp).
void RotateQuadX(QuadVertex* quad, float degrees);
void RotateQuadY(QuadVertex* quad, float degrees);
void RotateQuadZ(QuadVertex* quad, float degrees);
void ProjectQuad(QuadVertex* quad, float eyeDistance);
float QuadFacing(const QuadVertex* quad);
void QuadBounds(const QuadVertex* quad, float& minX, float& minY, float& maxX, float& maxY);
void RasterizeQuad(uint32_t* output, int32_t outputWidth, int32_t outputHeight,
                   const QuadVertex* quad, const uint32_t* region, int32_t regionWidth,
                   int32_t regionHeight, int32_t sourceRowLength);
// The same pixels, only those of `window` (in the rows and columns of the whole output), written
// to `output` laid out as the window alone.
void RasterizeQuadWindow(uint32_t* output, const ImageRect& window, int32_t outputWidth,
                         int32_t outputHeight, const QuadVertex* quad, const uint32_t* region,
                         int32_t regionWidth, int32_t regionHeight, int32_t sourceRowLength);
