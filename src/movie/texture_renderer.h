// The engine's video renderers: CTextureRenderer turns each 24-bit frame into a 32-bit surface
// that a movie layer draws; CMovieRender keeps only the newest frame for the full-screen movie,
// which the main thread converts and presents (the window is drawn on the main thread only).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "graphics/dib.h"
#include "platform/media/media.h"

// width pixels of three bytes (blue, green, red) into four (blue, green, red, 255), four pixels
// a step and the rest one by one.
void ConvertRow24To32(const uint8_t* source, uint8_t* destination, int width);
// A whole frame into a 32-bit surface of its size, row for row in the surface's bottom-up
// order; a top-down frame (negative height in its format) is turned over on the way.
void ConvertFrame24To32(const platform::media::VideoFrame& frame, bool topDown, UDIB& surface);

class CTextureRenderer : public platform::media::IVideoRenderer {
 public:
  CTextureRenderer() = default;
  ~CTextureRenderer() override;
  CTextureRenderer(const CTextureRenderer&) = delete;
  CTextureRenderer& operator=(const CTextureRenderer&) = delete;

  // 24-bit video with a width and a height only.
  bool CheckMediaType(const platform::media::VideoFormat& format) override;
  // A surface of width x |height|; false when it cannot be made.
  bool SetMediaType(const platform::media::VideoFormat& format) override;
  // The frame into the surface, under the lock (on the graph's thread).
  void DoRenderSample(const platform::media::VideoFrame& frame) override;

  // The surface and the lock that guards it against the graph's thread.
  std::mutex& Lock() { return lock_; }
  const UDIB& Surface() const { return surface_; }
  // Frames handed over so far.
  uint64_t FramesRendered() const { return rendered_.load(std::memory_order_acquire); }

 protected:
  // A frame that fits the surface (the size the format promised).
  bool Fits(const platform::media::VideoFrame& frame) const;

  UDIB surface_;
  std::mutex lock_;
  bool topDown_ = false;
  std::atomic<uint64_t> rendered_{0};
};

class CMovieRender : public CTextureRenderer {
 public:
  // Keeps a copy of the frame as the newest one (on the graph's thread).
  void DoRenderSample(const platform::media::VideoFrame& frame) override;
  // Main thread: converts the newest frame into the surface when it has not been yet; true when
  // the surface changed.
  bool TakeLatest();

 private:
  std::vector<uint8_t> slot_;
  platform::media::VideoFrame slotFrame_;
  uint64_t shown_ = 0;
};
