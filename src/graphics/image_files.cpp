// The picture files: "GVS-Graphics" images, "GVS-Composition" layered pictures and Windows
// bitmaps read at 8, 24 and 32 bits, and the 24-bit bitmap writer. Picture files are outside
// input: every size, count, offset and run is checked against the data and the pixel buffer.
#include "graphics/image_files.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/log_file.h"
#include "graphics/dib.h"
#include "platform/files/files.h"

namespace {

constexpr char kGraphicsSignature[13] = "GVS-Graphics";
constexpr char kCompositionSignature[16] = "GVS-Composition";
constexpr std::size_t kGraphicsHeaderSize = 0x40;
constexpr std::size_t kCompositionHeaderSize = 0x20;
constexpr std::size_t kBitmapHeaderSize = 54;
// Pixel memory a GVS file may always take. Beyond it a file must be large enough to fill what it
// asks for, so that a damaged size cannot ask for gigabytes while a long strip still loads.
constexpr uint64_t kFreePixelBytes = 128u * 1024 * 1024;
// Layers may be compositions again; deeper nesting than this is taken as damage.
constexpr int kMaxNesting = 8;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void LogDamaged(const char* what) {
  GetLog().Print(kLogWarning, u"UDIB::Decode : 画像データが壊れています : %S\n", what);
}

// Fills the surface state shared by every decoded picture.
void SetPictureState(UDIB& s, int32_t width, int32_t height, uint16_t bits, uint32_t sizeImage) {
  s.header = BitmapInfoHeader{};
  s.header.biSize = 40;
  s.header.biWidth = width;
  s.header.biHeight = height;
  s.header.biPlanes = 1;
  s.header.biBitCount = bits;
  s.header.biSizeImage = sizeImage;
  s.offsetX = s.offsetY = 0;
  s.cellX = s.cellY = 0;
  s.cellWidth = s.clipRight = width;
  s.cellHeight = s.clipBottom = height;
  s.clipLeft = s.clipTop = 0;
  s.frame = 0;
  s.frameCount = 1;
  s.opacity = 255;
  s.blendMode = kBlendAlpha;
  s.scale = 1.0f;
  s.angleX = s.angleY = s.angleZ = 0;
  s.frontFrame = s.backFrame = 0;
  s.is3D = false;
}

bool DecodeBitmap(const uint8_t* bytes, std::size_t size, UDIB& s) {
  if (size < kBitmapHeaderSize) {
    LogDamaged("bitmap header");
    return false;
  }
  const uint32_t dataOffset = U32(bytes + 10);
  const int32_t width = static_cast<int32_t>(U32(bytes + 18));
  const int32_t height = static_cast<int32_t>(U32(bytes + 22));
  const uint16_t bits = U16(bytes + 28);
  if (bits != 8 && bits != 24 && bits != 32) {
    LogDamaged("bitmap bit count");
    return false;
  }
  if (width <= 0 || height <= 0) {
    LogDamaged("bitmap size");
    return false;
  }
  // Below 54 the palette count would be negative and the pixels would overlap the header.
  if (dataOffset < kBitmapHeaderSize || dataOffset > size) {
    LogDamaged("bitmap data offset");
    return false;
  }
  const uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
  const uint64_t stride = bits == 32 ? w * 4 : ((w * (bits / 8) + 3) & ~uint64_t{3});
  const uint64_t surfaceBytes = w * h * (bits == 8 ? 1 : 4);
  // The rows are bounded by the file itself; the last one needs its colour bytes, not its
  // padding, which nothing reads.
  const uint64_t rowBytes = w * (bits / 8);
  if (surfaceBytes > UINT32_MAX || stride * (h - 1) + rowBytes > size - dataOffset) {
    LogDamaged("bitmap pixels");
    return false;
  }
  SetPictureState(s, width, height, bits == 8 ? 8 : 32, static_cast<uint32_t>(surfaceBytes));
  s.blendMode = bits == 32 ? kBlendAlpha : kBlendCopy;
  s.ReleaseChildren();
  if (!s.ReservePixels(static_cast<uint32_t>(surfaceBytes))) return false;
  if (bits == 8) {
    const uint32_t count = (dataOffset - static_cast<uint32_t>(kBitmapHeaderSize)) / 4;
    if (!s.SetPalette(count, bytes + kBitmapHeaderSize)) return false;
  }
  const uint8_t* in = bytes + dataOffset;
  for (uint64_t row = 0; row < h; ++row) {
    const uint8_t* src = in + row * stride;
    if (bits == 8) {
      std::memcpy(s.pixels + row * w, src, w);
      continue;
    }
    uint32_t* out = s.GetPixels32() + row * w;
    for (uint64_t x = 0; x < w; ++x) {
      if (bits == 24) {
        out[x] = 0xFF000000u | src[3 * x] | src[3 * x + 1] << 8 | src[3 * x + 2] << 16;
      } else {
        out[x] = U32(src + 4 * x) ^ 0xFF000000u;  // stored alpha 0 is opaque
      }
    }
  }
  return true;
}

}  // namespace

std::size_t UnpackRunLengthChannel(uint8_t* destination, std::size_t destinationSize,
                                   std::size_t start, const uint8_t* stream, std::size_t streamSize,
                                   std::size_t stride) {
  if (streamSize < 4) return 0;
  const uint32_t count = U32(stream);
  if (count > streamSize - 4) return 0;
  const uint8_t* p = stream + 4;
  const uint8_t* end = p + count;
  std::size_t at = start;
  auto put = [&](uint8_t v) {
    if (at >= destinationSize) return false;
    destination[at] = v;
    at += stride;
    return true;
  };
  while (p < end) {
    const uint8_t code = *p++;
    if (code < 0x80) {
      const std::size_t n = static_cast<std::size_t>(code) + 1;
      if (static_cast<std::size_t>(end - p) < n) return 0;
      for (std::size_t i = 0; i < n; ++i)
        if (!put(p[i])) return 0;
      p += n;
    } else {
      if (p == end) return 0;
      const uint8_t v = *p++;
      for (int i = 0; i < 257 - code; ++i)
        if (!put(v)) return 0;
    }
  }
  return static_cast<std::size_t>(count) + 4;
}

int DecodeGraphics(const uint8_t* block, std::size_t size, uint8_t* head, uint8_t* middle,
                   uint8_t* tail, uint8_t* pixelBuffer, uint8_t* palette) {
  if (size < kGraphicsHeaderSize || std::memcmp(block, kGraphicsSignature, 13) != 0)
    return kGraphicsWrongSignature;
  if (head) std::memcpy(head, block, 0x20);
  if (middle) std::memcpy(middle, block + 0x20, 0x10);
  if (tail) std::memcpy(tail, block + 0x30, 0x10);
  const uint8_t pixelType = block[0x30], compression = block[0x31];
  if (pixelType > 2) return kGraphicsBadPixelType;
  if (compression > 1) return kGraphicsBadCompression;
  if (!pixelBuffer) return kGraphicsOk;

  const uint32_t bufferSize = U32(block + 0x12);
  const uint64_t dataOffset = U32(block + 0x32), dataSize = U32(block + 0x36);
  const uint32_t paletteOffset = U32(block + 0x3A);
  if (dataOffset > size || dataSize > size - dataOffset) return kGraphicsDamaged;
  // Only 8-bit pictures have a palette; an offset in any other picture is ignored.
  if (paletteOffset != 0 && pixelType == 2) {
    if (paletteOffset > size || size - paletteOffset < 1024) return kGraphicsDamaged;
    if (palette) std::memcpy(palette, block + paletteOffset, 1024);
  }
  const uint8_t* data = block + dataOffset;
  if (compression == 0) {
    if (pixelType == 1) {
      // ceil(size / 3) pixels; a last pixel short of bytes gets zeros, not bytes past the data.
      const uint64_t pixels = dataSize == 0 ? 0 : (dataSize - 1) / 3 + 1;
      if (pixels * 4 > bufferSize) return kGraphicsDamaged;
      for (uint64_t i = 0; i < pixels; ++i) {
        uint8_t bgr[3] = {0, 0, 0};
        std::memcpy(bgr, data + 3 * i, std::min<uint64_t>(3, dataSize - 3 * i));
        pixelBuffer[4 * i] = bgr[0];
        pixelBuffer[4 * i + 1] = bgr[1];
        pixelBuffer[4 * i + 2] = bgr[2];
        pixelBuffer[4 * i + 3] = 255;
      }
    } else {
      if (dataSize > bufferSize) return kGraphicsDamaged;
      std::memcpy(pixelBuffer, data, dataSize);
    }
    return kGraphicsOk;
  }
  const int channels = pixelType == 0 ? 4 : pixelType == 1 ? 3 : 1;
  const std::size_t stride = pixelType == 2 ? 1 : 4;
  std::size_t used = 0;
  for (int c = 0; c < channels; ++c) {
    const std::size_t n = UnpackRunLengthChannel(pixelBuffer, bufferSize, static_cast<std::size_t>(c),
                                                 data + used, dataSize - used, stride);
    if (n == 0) return kGraphicsDamaged;
    used += n;
  }
  if (pixelType == 1)
    for (std::size_t i = 3; i < bufferSize; i += 4) pixelBuffer[i] = 255;
  return kGraphicsOk;
}

namespace {

// The extent of a layer block: a picture ends with its data; a composition with its last layer.
// budget: pixel bytes that the layers still decoded may take, so that a damaged composition
// cannot ask for one huge buffer per layer.
bool DecodeGvsBlock(UDIB& s, const uint8_t* bytes, std::size_t size, int depth, uint64_t& budget,
                    std::size_t* extent);

bool DecodeComposition(UDIB& s, const uint8_t* bytes, std::size_t size, int depth,
                       uint64_t& budget, std::size_t* extent) {
  if (depth >= kMaxNesting) {
    LogDamaged("composition nesting");
    return false;
  }
  const int32_t width = I16(bytes + 0x16), height = I16(bytes + 0x18);
  if (width < 0 || height < 0) {
    LogDamaged("composition size");
    return false;
  }
  const uint32_t count = bytes[0x11];
  s.Release();  // a canvas: no pixels and no palette
  SetPictureState(s, width, height, 32, static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4);
  if (!s.SetChildCount(count)) return false;
  std::size_t at = kCompositionHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    if (at >= size) {
      LogDamaged("composition layer offset");
      return false;
    }
    std::size_t layer = 0;
    if (!DecodeGvsBlock(s.children[i], bytes + at, size - at, depth + 1, budget, &layer)) return false;
    at += layer;
  }
  *extent = at;
  return true;
}

bool DecodeGvsBlock(UDIB& s, const uint8_t* bytes, std::size_t size, int depth, uint64_t& budget,
                    std::size_t* extent) {
  if (size >= kCompositionHeaderSize && std::memcmp(bytes, kCompositionSignature, 16) == 0)
    return DecodeComposition(s, bytes, size, depth, budget, extent);

  uint8_t head[0x20], middle[0x10], tail[0x10];
  if (DecodeGraphics(bytes, size, head, middle, tail, nullptr, nullptr) != kGraphicsOk) {
    LogDamaged("graphics header");
    return false;
  }
  const uint32_t bufferSize = U32(head + 0x12);
  const int32_t width = I16(head + 0x16), height = I16(head + 0x18);
  const uint8_t pixelType = tail[0], frameCount = middle[0x0D];
  const uint64_t bytesPerPixel = pixelType == 2 ? 1 : 4;
  if (width < 0 || height < 0 ||
      bufferSize < static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel ||
      bufferSize > budget) {
    LogDamaged("graphics size");
    return false;
  }
  budget -= bufferSize;
  const int32_t cellX = I16(middle + 0x04), cellY = I16(middle + 0x06);
  const int32_t cellWidth = I16(middle + 0x08), stripHeight = I16(middle + 0x0A);
  SetPictureState(s, width, height, pixelType == 2 ? 8 : 32, bufferSize);
  s.offsetX = I16(middle + 0x00);
  s.offsetY = I16(middle + 0x02);
  s.cellX = cellX;
  s.cellY = cellY;
  s.cellWidth = cellWidth;
  s.frameCount = frameCount == 0 ? 1 : frameCount;
  s.cellHeight = stripHeight / static_cast<int32_t>(s.frameCount);
  s.clipLeft = cellX;
  s.clipTop = cellY;
  s.clipRight = cellWidth;
  s.clipBottom = stripHeight;
  s.frame = middle[0x0C];
  s.opacity = static_cast<uint8_t>(255 - tail[0x0E]);
  s.blendMode = tail[0x0F];
  s.ReleaseChildren();
  if (!s.ReservePixels(bufferSize)) return false;
  // Runs need not cover the whole buffer; what they leave is zero, not an earlier picture.
  if (bufferSize) std::memset(s.pixels, 0, bufferSize);
  if (pixelType == 2 && !s.SetPalette(0, nullptr)) return false;
  // An empty picture has no buffer; its data is still checked against a buffer of no bytes.
  uint8_t none = 0;
  uint8_t* pixelBuffer = s.pixels ? s.pixels : &none;
  if (DecodeGraphics(bytes, size, nullptr, nullptr, nullptr, pixelBuffer, s.palette) != kGraphicsOk) {
    LogDamaged("graphics data");
    return false;
  }
  *extent = static_cast<std::size_t>(U32(tail + 0x02)) + U32(tail + 0x06);
  return true;
}

}  // namespace

namespace {

// The most pixel bytes a block of that size can fill: a run-length code and its byte give at
// most 129 bytes, and a picture without alpha adds one byte in four.
uint64_t FillableBytes(std::size_t size) { return (static_cast<uint64_t>(size) / 2 + 1) * 129 * 4 / 3; }

}  // namespace

bool UDIB::DecodeGvs(const uint8_t* bytes, std::size_t size) {
  std::size_t extent = 0;
  uint64_t budget = std::max(kFreePixelBytes, FillableBytes(size));
  if (!bytes || !DecodeGvsBlock(*this, bytes, size, 0, budget, &extent)) {
    Release();
    return false;
  }
  return true;
}

bool UDIB::Decode(const uint8_t* bytes, std::size_t size, UDIB& surface) {
  if (!bytes) {
    surface.Release();
    return false;
  }
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    if (!DecodeBitmap(bytes, size, surface)) {
      surface.Release();
      return false;
    }
    return true;
  }
  return surface.DecodeGvs(bytes, size);
}

bool UDIB::LoadFile(std::u16string_view path, UDIB& surface) {
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(path, bytes)) {
    GetLog().Print(kLogWarning, u"UDIB::LoadFile : ファイルを読み込めません : %s\n",
                   std::u16string(path).c_str());
    surface.Release();
    return false;
  }
  if (bytes.empty()) {
    LogDamaged("empty file");
    surface.Release();
    return false;
  }
  return Decode(bytes.data(), bytes.size(), surface);
}

bool WriteBitmapFile(std::u16string_view path, const UDIB& surface) {
  const std::u16string name(path);
  const uint32_t* pixels = surface.GetPixels32();
  const int32_t width = surface.Width(), height = surface.Height();
  const uint64_t needed = static_cast<uint64_t>(std::max(width, 0)) * std::max(height, 0) * 4;
  if (!pixels || width <= 0 || height <= 0 || needed > surface.capacity ||
      needed > surface.header.biSizeImage) {
    GetLog().Print(kLogWarning, u"WriteBitmapFile : 32ビットの画像ではありません : %s\n", name.c_str());
    return false;
  }
  const uint64_t rowSize = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
  const uint64_t pixelBytes = rowSize * static_cast<uint64_t>(height);
  if (pixelBytes + kBitmapHeaderSize > UINT32_MAX) return false;
  std::vector<uint8_t> file(kBitmapHeaderSize + pixelBytes, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(&file[2], static_cast<uint32_t>(kBitmapHeaderSize + pixelBytes));
  Put32(&file[10], static_cast<uint32_t>(kBitmapHeaderSize));
  const BitmapInfoHeader& h = surface.header;
  uint8_t* info = &file[14];
  Put32(info + 0, h.biSize);
  Put32(info + 4, static_cast<uint32_t>(h.biWidth));
  Put32(info + 8, static_cast<uint32_t>(h.biHeight));
  Put16(info + 12, h.biPlanes);
  Put16(info + 14, 24);
  Put32(info + 16, h.biCompression);
  Put32(info + 20, static_cast<uint32_t>(pixelBytes));
  Put32(info + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  Put32(info + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  Put32(info + 32, h.biClrUsed);
  Put32(info + 36, h.biClrImportant);
  for (int32_t row = 0; row < height; ++row) {
    const uint32_t* in = pixels + static_cast<std::size_t>(row) * width;
    uint8_t* out = &file[kBitmapHeaderSize + row * rowSize];
    for (int32_t x = 0; x < width; ++x) {
      out[3 * x] = static_cast<uint8_t>(in[x]);
      out[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      out[3 * x + 2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  const int fd = platform::files::CreateForWrite(path, true);
  if (fd < 0) {
    GetLog().Print(kLogWarning, u"WriteBitmapFile : ファイルを作成できません : %s\n", name.c_str());
    return false;
  }
  // Every write is checked, and so is the close: a full disk must not pass for a snapshot.
  std::size_t done = 0;
  bool ok = true;
  while (done < file.size()) {
    const ssize_t n = ::write(fd, file.data() + done, file.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    GetLog().Print(kLogWarning, u"WriteBitmapFile : ファイルを書き込めません : %s\n", name.c_str());
  }
  return ok;
}
