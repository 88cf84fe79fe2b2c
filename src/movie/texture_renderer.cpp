// The renderers' conversion of 24-bit rows (padded to 4 bytes) into the engine's 32-bit pixels,
// and the hand-over of frames between the graph's thread and the main thread.
#include "movie/texture_renderer.h"

#include <cstring>

namespace media = platform::media;

void ConvertRow24To32(const uint8_t* source, uint8_t* destination, int width) {
  int x = 0;
  // Twelve source bytes make four pixels: three words in, four words out.
  for (; x + 4 <= width; x += 4) {
    uint32_t w[3];
    std::memcpy(w, source, 12);
    const uint32_t out[4] = {
        w[0] | 0xFF000000u,
        (w[0] >> 24) | (w[1] << 8) | 0xFF000000u,
        (w[1] >> 16) | (w[2] << 16) | 0xFF000000u,
        (w[2] >> 8) | 0xFF000000u,
    };
    std::memcpy(destination, out, 16);
    source += 12;
    destination += 16;
  }
  for (; x < width; ++x) {
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
    destination[3] = 255;
    source += 3;
    destination += 4;
  }
}

void ConvertFrame24To32(const media::VideoFrame& frame, bool topDown, UDIB& surface) {
  const int rows = surface.Height();
  const std::size_t dstStride = static_cast<std::size_t>(surface.Width()) * 4;
  for (int y = 0; y < rows; ++y) {
    // Stored row y of the surface is the y-th row from the bottom.
    const int from = topDown ? rows - 1 - y : y;
    ConvertRow24To32(frame.rows + static_cast<std::size_t>(from) * frame.stride, surface.pixels + y * dstStride,
                     surface.Width());
  }
}

CTextureRenderer::~CTextureRenderer() = default;

bool CTextureRenderer::CheckMediaType(const media::VideoFormat& format) {
  return format.bitCount == 24 && format.width > 0 && format.height != 0;
}

bool CTextureRenderer::SetMediaType(const media::VideoFormat& format) {
  std::lock_guard<std::mutex> guard(lock_);
  // A negative height is a top-down picture of that many rows; its rows are turned over when
  // they arrive, so that the surface is always the right way up.
  if (format.height == INT32_MIN) return false;
  const int32_t rows = format.height < 0 ? -format.height : format.height;
  topDown_ = format.height < 0;
  return rows > 0 && surface_.Create(format.width, rows, 0);
}

bool CTextureRenderer::Fits(const media::VideoFrame& frame) const {
  return surface_.Is32Bit() && frame.rows != nullptr && frame.width == surface_.Width() &&
         frame.height == surface_.Height() && frame.stride >= frame.width * 3;
}

void CTextureRenderer::DoRenderSample(const media::VideoFrame& frame) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Fits(frame)) return;
    ConvertFrame24To32(frame, topDown_, surface_);
  }
  rendered_.fetch_add(1, std::memory_order_release);
}

void CMovieRender::DoRenderSample(const media::VideoFrame& frame) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Fits(frame)) return;
    const std::size_t bytes = static_cast<std::size_t>(frame.stride) * frame.height;
    slot_.assign(frame.rows, frame.rows + bytes);
    slotFrame_ = frame;
    slotFrame_.rows = slot_.data();
  }
  rendered_.fetch_add(1, std::memory_order_release);
}

bool CMovieRender::TakeLatest() {
  std::lock_guard<std::mutex> guard(lock_);
  const uint64_t newest = rendered_.load(std::memory_order_acquire);
  if (newest == shown_ || slot_.empty()) return false;
  shown_ = newest;
  ConvertFrame24To32(slotFrame_, topDown_, surface_);
  return true;
}
