// The surface itself: memory, deep copies, frames, clip, lookups, fills and the mask composition.
// Every allocation failure releases the whole surface, so callers only ever see a whole picture.
#include "graphics/dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "diagnostics/log_file.h"
#include "graphics/blend_kernels.h"

// While this is false, BlendFill uses the plain form for rectangles too, so the flag changes pixel
// results and not just speed.
bool MmxAvailable = false;

namespace {

// Returns null on failure instead of throwing. The block must go back through FreeAligned, since
// memory from the aligned operator new needs the matching aligned delete.
uint8_t* AllocateAligned(std::size_t bytes) {
  return static_cast<uint8_t*>(::operator new(bytes, std::align_val_t{16}, std::nothrow));
}

void FreeAligned(uint8_t* p) {
  if (p) ::operator delete(p, std::align_val_t{16});
}

uint8_t AlphaOf(uint32_t p) { return static_cast<uint8_t>(p >> 24); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScratchBuffer

ScratchBuffer::~ScratchBuffer() { FreeAligned(pointer_); }

// Grows when asked for more than it holds and otherwise hands back the same block, so the contents
// are whatever the last user left. The buffer keeps ownership, and a later call that needs more
// room invalidates the pointer returned earlier.
void* ScratchBuffer::Reserve(std::size_t n) {
  if (n > capacity_) {
    FreeAligned(pointer_);
    pointer_ = AllocateAligned(n);
    // A failed allocation records a capacity of 0, so the next request tries again instead of
    // returning null as if it were large enough.
    capacity_ = pointer_ ? n : 0;
  }
  return pointer_;
}

// The row table, the column table and the work pixels are separate buffers because the scaled step
// of Blt holds all three at once. Each is a single object shared by every caller and made on first
// use.
ScratchBuffer& ScratchBuffer::RowTable() {
  static ScratchBuffer buffer;
  return buffer;
}

ScratchBuffer& ScratchBuffer::ColumnTable() {
  static ScratchBuffer buffer;
  return buffer;
}

ScratchBuffer& ScratchBuffer::WorkPixels() {
  static ScratchBuffer buffer;
  return buffer;
}

// ---------------------------------------------------------------------------------------------
// Construction, memory and copies

UDIB::UDIB(const UDIB& other) : UDIB() { Copy(other); }

UDIB& UDIB::operator=(const UDIB& other) { return Copy(other); }

UDIB::~UDIB() { Release(); }

void UDIB::FreePixels() {
  FreeAligned(pixels);
  pixels = nullptr;
  capacity = 0;
}

// Opacity 255 and scale 1 are the neutral values; 0 in either would make Blt refuse the surface.
// The projected quad and its bounds keep their old values, as Blt and GetBounds use them only
// while is3D is set.
void UDIB::ResetState() {
  header = BitmapInfoHeader{};
  offsetX = offsetY = 0;
  cellX = cellY = cellWidth = cellHeight = 0;
  clipLeft = clipTop = clipRight = clipBottom = 0;
  frame = 0;
  frameCount = 0;
  opacity = 255;
  blendMode = 0;
  scale = 1.0f;
  angleX = angleY = angleZ = 0;
  frontFrame = backFrame = 0;
  is3D = false;
}

// Deleting the layers runs their destructors, so a whole tree of compositions is released from
// here.
void UDIB::Release() {
  FreePixels();
  delete[] palette;
  palette = nullptr;
  ReleaseChildren();
  ResetState();
}

// A block that is already large enough is kept: after a 640 x 480 picture (1228800 bytes), a 320 x
// 240 one (307200) reuses it and capacity stays 1228800. Growing discards the old pixels, and
// failure empties the surface, palette and layers included.
bool UDIB::ReservePixels(uint32_t bytes) {
  if (capacity >= bytes) return true;
  FreePixels();
  pixels = AllocateAligned(bytes);
  if (!pixels) {
    Release();
    return false;
  }
  capacity = bytes;
  return true;
}

// The table has a fixed size of 256 entries of 4 bytes. With a count of 16, 64 bytes are copied
// and the other 960 stay zero; a larger count is cut to 256, and null entries give an all-zero
// table.
bool UDIB::SetPalette(uint32_t count, const uint8_t* entries) {
  if (!palette) {
    palette = new (std::nothrow) uint8_t[1024];
    if (!palette) {
      Release();
      return false;
    }
  }
  std::memset(palette, 0, 1024);
  if (entries) std::memcpy(palette, entries, std::min<uint32_t>(count, 256) * 4);
  return true;
}

void UDIB::ReleaseChildren() {
  delete[] children;
  children = nullptr;
  childCount = 0;
}

// An unchanged count keeps the present layers with their contents. Any other count discards them
// all and makes n empty ones, so nothing is carried over when a composition grows.
bool UDIB::SetChildCount(uint32_t n) {
  if (n == childCount) return true;
  ReleaseChildren();
  if (n == 0) return true;
  children = new (std::nothrow) UDIB[n];
  if (!children) {
    Release();
    return false;
  }
  childCount = n;
  return true;
}

bool UDIB::Create(int32_t width, int32_t height, uint32_t colour) {
  // Two non-negative sides cannot overflow here, as (2^31 − 1)² × 4 is below 2^64. A negative side
  // wraps to a huge value but is refused by its sign below. 32768 x 32768 needs exactly 2^32
  // bytes, one more than the limit allows.
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  if (width < 0 || height < 0 || bytes > UINT32_MAX) {
    GetLog().Print(kLogWarning, u"UDIB::Create : 画像サイズが不正です : %d x %d\n", width, height);
    // A refused size also drops the picture the surface held before.
    Release();
    return false;
  }
  if (!ReservePixels(static_cast<uint32_t>(bytes))) return false;
  header = BitmapInfoHeader{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = static_cast<uint32_t>(bytes);
  offsetX = offsetY = 0;
  cellX = cellY = 0;
  cellWidth = clipRight = width;
  cellHeight = clipBottom = height;
  clipLeft = clipTop = 0;
  frame = 0;
  frameCount = 1;
  opacity = 255;
  blendMode = kBlendAlpha;
  scale = 1.0f;
  angleX = angleY = angleZ = 0;
  frontFrame = backFrame = 0;
  is3D = false;
  // Blt and GetBounds look at layers before the surface's own pixels, so layers left from an
  // earlier use would hide the new picture.
  ReleaseChildren();
  if (colour == 0) {
    if (bytes) std::memset(pixels, 0, bytes);
  } else {
    // Fill checks the surface through PixelCount, so it can run only after the header is filled
    // in.
    Fill(nullptr, colour);
  }
  return true;
}

UDIB& UDIB::Copy(const UDIB& source) {
  if (&source == this) return *this;
  // A source with neither pixels nor layers leaves this surface as it was; it does not empty it.
  if (!source.pixels && !source.children) return *this;
  if (!ReservePixels(source.capacity)) return *this;
  if (source.palette && !SetPalette(256, source.palette)) return *this;
  header = source.header;
  offsetX = source.offsetX;
  offsetY = source.offsetY;
  cellX = source.cellX;
  cellY = source.cellY;
  cellWidth = source.cellWidth;
  cellHeight = source.cellHeight;
  frame = source.frame;
  frameCount = source.frameCount;
  opacity = source.opacity;
  blendMode = source.blendMode;
  scale = source.scale;
  angleX = source.angleX;
  angleY = source.angleY;
  angleZ = source.angleZ;
  frontFrame = source.frontFrame;
  backFrame = source.backFrame;
  is3D = source.is3D;
  // The projected quad travels with the angles, so the copy can be drawn without another call to
  // Setup3D.
  std::copy(source.quad, source.quad + 4, quad);
  facing = source.facing;
  quadMinX = source.quadMinX;
  quadMinY = source.quadMinY;
  quadMaxX = source.quadMaxX;
  quadMaxY = source.quadMaxY;
  rect3DLeft = source.rect3DLeft;
  rect3DTop = source.rect3DTop;
  rect3DRight = source.rect3DRight;
  rect3DBottom = source.rect3DBottom;
  if (!SetChildCount(source.childCount)) return *this;
  for (uint32_t i = 0; i < childCount; ++i) children[i].Copy(source.children[i]);
  if (source.capacity) std::memcpy(pixels, source.pixels, source.capacity);
  return *this;
}

// Zero stands for a surface whose pixels must not be touched: no memory, an empty size, a depth
// other than 8 or 32 bits, or a header that promises more bytes than biSizeImage or the block
// holds. Callers test it before they walk the pixels.
std::size_t UDIB::PixelCount() const {
  if (!pixels || header.biWidth <= 0 || header.biHeight <= 0) return 0;
  const uint64_t bytesPerPixel = header.biBitCount == 32 ? 4 : header.biBitCount == 8 ? 1 : 0;
  const uint64_t count = static_cast<uint64_t>(header.biWidth) * static_cast<uint64_t>(header.biHeight);
  const uint64_t bytes = count * bytesPerPixel;
  if (bytesPerPixel == 0 || bytes > header.biSizeImage || bytes > capacity) return 0;
  return static_cast<std::size_t>(count);
}

// ---------------------------------------------------------------------------------------------
// Pixels and fills

uint32_t* UDIB::GetPixels32() const {
  if (header.biBitCount != 32) return nullptr;
  return reinterpret_cast<uint32_t*>(pixels);
}

void UDIB::Clear() {
  if (!pixels || header.biSizeImage == 0) return;
  // The header may state a size larger than the block, so the smaller of the two is cleared.
  std::memset(pixels, 0, std::min(header.biSizeImage, capacity));
}

// Cuts the rectangle to the surface in 64 bits, where extreme positions and sizes cannot overflow.
// On a surface 100 wide, x = −10 with width 30 becomes x = 0 with width 20. When nothing is left
// it returns false and does not set the outputs.
bool UDIB::ClipToSurface(const ImageRect& rect, int32_t& x, int32_t& y, int32_t& w,
                         int32_t& h) const {
  const int64_t width = header.biWidth, height = header.biHeight;
  int64_t rx = rect.x, ry = rect.y, rw = rect.width, rh = rect.height;
  if (rx >= width || ry >= height) return false;
  if (rx < 0) {
    rw += rx;
    rx = 0;
  }
  if (ry < 0) {
    rh += ry;
    ry = 0;
  }
  rw = std::min(rw, width - rx);
  rh = std::min(rh, height - ry);
  if (rw <= 0 || rh <= 0) return false;
  x = static_cast<int32_t>(rx);
  y = static_cast<int32_t>(ry);
  w = static_cast<int32_t>(rw);
  h = static_cast<int32_t>(rh);
  return true;
}

void UDIB::FillRows(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  RunFill(blend_kernels::kFill, x, y, w, h, colour);
}

// Does no clipping, so the rectangle must already lie inside a 32-bit surface. Rows are stored
// bottom up: on a height of 100, y = 10 with h = 5 covers the stored rows 85 to 89.
void UDIB::RunFill(int kernel, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  const blend_kernels::RowFn fn = blend_kernels::SelectKernel(static_cast<blend_kernels::Kernel>(kernel));
  const blend_kernels::RowParams params{255, colour};
  const int32_t width = header.biWidth, height = header.biHeight;
  for (int32_t row = height - y - h; row < height - y; ++row)
    fn(GetPixels32() + static_cast<std::size_t>(row) * width + x, nullptr, w, params);
}

void UDIB::Fill(const ImageRect* rect, uint32_t colour) {
  if (header.biBitCount != 32) return;
  const std::size_t count = PixelCount();
  if (count == 0) return;
  if (!rect) {
    const uint8_t b = static_cast<uint8_t>(colour);
    // A colour made of four equal bytes, such as 0x80808080, can be set bytewise. 0xFF000000
    // cannot: its low byte is 0, and the product 0 differs from the colour.
    if (colour == b * 0x01010101u) {
      std::memset(pixels, b, count * 4);
    } else {
      RunFill(blend_kernels::kFill, 0, 0, header.biWidth, header.biHeight, colour);
    }
    return;
  }
  int32_t x, y, w, h;
  if (!ClipToSurface(*rect, x, y, w, h)) return;
  FillRows(x, y, w, h, colour);
}

// The plain form moves each channel by (c − d) × a >> 8, which never leaves 0..255; the MMX form
// weighs by a and 255 − a and lets the alpha grow. Without a rectangle the plain form is used.
void UDIB::BlendFill(const ImageRect* rect, uint32_t colour) {
  const int a = static_cast<int>(colour >> 24);
  if (header.biBitCount != 32 || PixelCount() == 0 || a == 0) return;
  if (a == 255) {
    Fill(rect, colour);
    return;
  }
  if (!rect) {
    RunFill(blend_kernels::kBlendFillPlain, 0, 0, header.biWidth, header.biHeight, colour);
    return;
  }
  int32_t x, y, w, h;
  if (!ClipToSurface(*rect, x, y, w, h)) return;
  RunFill(MmxAvailable ? blend_kernels::kBlendFillMmx : blend_kernels::kBlendFillPlain, x, y, w, h,
          colour);
}

// ---------------------------------------------------------------------------------------------
// Frames and clip

uint32_t UDIB::SetFrameCount(uint32_t n) {
  // Zero counts as one frame, which also keeps the division below from dividing by zero.
  if (n == 0) n = 1;
  cellX = 0;
  cellY = 0;
  cellWidth = header.biWidth;
  // Frames are stacked vertically and the remainder is dropped: 100 rows in 3 frames give cells of
  // 33, and the last row belongs to none.
  cellHeight = static_cast<int32_t>(static_cast<uint32_t>(header.biHeight) / n);
  frameCount = n;
  frame = 0;
  return static_cast<uint32_t>(cellHeight);
}

// False means that nothing changed, either because n is out of range or because that frame is
// already selected. A frame count of 0 refuses every n, so the division below is not reached.
bool UDIB::SelectFrame(uint32_t n) {
  if (n >= frameCount || n == frame) return false;
  frame = n;
  // The division comes first, to match the cell height from SetFrameCount: with 101 rows in 3
  // frames, frame 2 starts at 33 × 2 = 66, where multiplying first would give 67.
  cellY = static_cast<int32_t>(n * (static_cast<uint32_t>(header.biHeight) / frameCount));
  return true;
}

void UDIB::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Unsigned comparisons on purpose: a negative left or top becomes 0 and −1 reaches the edge.
  if (static_cast<uint32_t>(left) > static_cast<uint32_t>(right)) left = 0;
  if (static_cast<uint32_t>(top) > static_cast<uint32_t>(bottom)) top = 0;
  // Right and bottom are cut after left and top were compared with them. On a width of 640, left
  // 700 with right −1 therefore stays 700 against 640, an empty clip in which Blt draws nothing.
  if (static_cast<uint32_t>(right) > static_cast<uint32_t>(header.biWidth)) right = header.biWidth;
  if (static_cast<uint32_t>(bottom) > static_cast<uint32_t>(header.biHeight)) bottom = header.biHeight;
  clipLeft = left;
  clipTop = top;
  clipRight = right;
  clipBottom = bottom;
}

// ---------------------------------------------------------------------------------------------
// Geometry and lookups

void UDIB::GetBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  // Offsets come from settings and saved records: sums are taken in 64 bits and held to 32.
  const auto held = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  int64_t l = 0, t = 0, r = cellWidth, b = cellHeight;
  if (children && childCount > 0) {
    // Starts from a reversed box that the layers then widen. With an own cell width of 100, layers
    // at offsets 10 and 50 with cell widths 20 and 30 give left 10 and right 80.
    l = cellWidth;
    t = cellHeight;
    r = 0;
    b = 0;
    for (uint32_t i = 0; i < childCount; ++i) {
      const UDIB& c = children[i];
      l = std::min<int64_t>(l, c.offsetX);
      t = std::min<int64_t>(t, c.offsetY);
      r = std::max<int64_t>(r, static_cast<int64_t>(c.offsetX) + c.cellWidth);
      b = std::max<int64_t>(b, static_cast<int64_t>(c.offsetY) + c.cellHeight);
    }
  } else if (is3D) {
    // Setup3D places this box relative to the unrotated cell, so the draw offset is still added
    // below.
    l = rect3DLeft;
    t = rect3DTop;
    r = rect3DRight;
    b = rect3DBottom;
  }
  left = held(l + offsetX);
  top = held(t + offsetY);
  right = held(r + offsetX);
  bottom = held(b + offsetY);
}

int64_t UDIB::MaskIndex(int32_t px, int32_t py) const {
  if (header.biBitCount != 8 || !pixels) return -1;
  // In 64 bits: a point and an offset far apart on either side would overflow 32.
  const int64_t x = static_cast<int64_t>(px) - offsetX, y = static_cast<int64_t>(py) - offsetY;
  const int64_t width = header.biWidth, height = header.biHeight;
  if (x < 0 || x >= width || y < 0 || y >= height) return -1;
  // Rows are stored bottom up without padding: in a mask 10 wide and 4 high, the point (3, 0) is
  // at (4 − 0 − 1) × 10 + 3 = 33.
  const int64_t index = (height - y - 1) * width + x;
  if (index >= header.biSizeImage || index >= capacity) return -1;
  return index;
}

int UDIB::GetMaskValue(int32_t x, int32_t y) const {
  const int64_t index = MaskIndex(x, y);
  // Mask bytes are read as signed, so 200 comes back as −56, and a stored 255 gives −1 just like a
  // point outside. IsMaskSet tells those two apart.
  return index < 0 ? -1 : static_cast<int8_t>(pixels[index]);
}

bool UDIB::IsMaskSet(int32_t x, int32_t y) const {
  const int64_t index = MaskIndex(x, y);
  return index >= 0 && pixels[index] != 0;
}

bool UDIB::IsOpaqueAt(int32_t px, int32_t py, uint32_t frameIndex) const {
  if (header.biBitCount != 32 || !pixels) return false;
  const int64_t x = static_cast<int64_t>(px) - offsetX, y = static_cast<int64_t>(py) - offsetY;
  if (x < 0 || x >= cellWidth || y < 0 || y >= cellHeight || frameIndex >= frameCount) return false;
  // The given frame counts here, not the selected one. With 100 rows and cells of 50, the top row
  // of frame 1 is stored row 100 − 50 − 0 − 1 = 49.
  const int64_t index = (static_cast<int64_t>(header.biHeight) -
                         static_cast<int64_t>(frameIndex) * cellHeight - y - 1) *
                            header.biWidth +
                        x;
  // Size and capacity are in bytes, the index in 4-byte pixels.
  if (index < 0 || index >= header.biSizeImage / 4 || index >= capacity / 4) return false;
  return AlphaOf(GetPixels32()[index]) >= 128;
}

// Returns the key once the mask has been applied, and −1 otherwise. A key of −1 asks for the base
// alone, so there −1 comes back although the picture was written.
int UDIB::ComposeByMask(int key, const UDIB& mask, const UDIB& base, const UDIB& highlight) {
  if (header.biBitCount != 32 || base.header.biBitCount != 32 ||
      highlight.header.biBitCount != 32 || mask.header.biBitCount != 8)
    return -1;
  if (!PixelCount() || !base.PixelCount() || !highlight.PixelCount() || !mask.PixelCount())
    return -1;
  const int32_t width = header.biWidth, height = header.biHeight;
  if (base.header.biWidth != width || base.header.biHeight != height) return -1;
  const std::size_t count = PixelCount();
  uint32_t* out = GetPixels32();
  const uint32_t* b = base.GetPixels32();
  // Handled before the sizes of the mask and the highlight are compared, so those may differ here,
  // though both must still have pixels and the right depth.
  if (key == -1) {
    std::memcpy(out, b, count * 4);
    return -1;
  }
  if (mask.header.biWidth != width || mask.header.biHeight != height ||
      highlight.header.biWidth != width || highlight.header.biHeight != height)
    return -1;
  const uint32_t* h = highlight.GetPixels32();
  const int8_t* m = reinterpret_cast<const int8_t*>(mask.pixels);
  std::size_t i = 0;
  while (i < count) {
    // Equal mask bytes are copied as one run: for 2, 2, 2, 5, 5 and key 2, three pixels come from
    // the highlight and then two from the base.
    std::size_t end = i + 1;
    while (end < count && m[end] == m[i]) ++end;
    // Bytes from 128 up are negative here and take the base whatever the key is.
    const uint32_t* from = (m[i] >= 0 && m[i] == key) ? h : b;
    std::memcpy(out + i, from + i, (end - i) * 4);
    i = end;
  }
  return key;
}
