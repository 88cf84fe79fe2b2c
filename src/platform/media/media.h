// The media service: a movie graph that reads a movie's bytes (a loose file or an entry inside
// an archive), decodes on a thread of its own, hands each video frame to the engine's renderer
// as 24-bit rows at its time, and sends the sound into the engine's mixer. FFmpeg plays for
// real; the fake graph hands over frames a test gives it, on the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sound/sound.h"

namespace platform::media {

// The bytes of a movie. Read from the graph's thread only once the graph is built.
class IByteSource {
 public:
  virtual ~IByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Up to length bytes at position: the count read (0 at the end), -1 on error.
  virtual int64_t ReadAt(uint64_t position, void* buffer, std::size_t length) = 0;
};

// A source over bytes held in memory.
class MemorySource final : public IByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  int64_t ReadAt(uint64_t position, void* buffer, std::size_t length) override;

 private:
  std::vector<uint8_t> bytes_;
};

// What the renderer is offered: 24-bit video (B, G, R) of width x |height| pixels; a positive
// height stores the rows bottom-up, a negative one top-down.
struct VideoFormat {
  int width = 0;
  int height = 0;
  int bitCount = 24;
};

// The row length of uncompressed 24-bit video: 3 bytes a pixel, rounded up to 4 bytes.
constexpr int RowBytes24(int width) { return (width * 3 + 3) & ~3; }

// One frame in the format the renderer accepted: |height| rows of `stride` bytes each, stored
// in the order the format's height gives.
struct VideoFrame {
  const uint8_t* rows = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  uint32_t timeMs = 0;  // presentation time from the start of the movie
};

// The engine's own video renderer.
class IVideoRenderer {
 public:
  virtual ~IVideoRenderer() = default;
  // Whether the renderer takes frames of that format.
  virtual bool CheckMediaType(const VideoFormat& format) = 0;
  // The format the frames will come in, before the first one; false fails the graph.
  virtual bool SetMediaType(const VideoFormat& format) = 0;
  // One frame at its time. Runs on the graph's thread (the first frame on the thread that runs
  // the graph); nothing arrives after the graph's Stop has returned.
  virtual void DoRenderSample(const VideoFrame& frame) = 0;
};

// Makes the secondary buffer that carries the movie's sound in the engine's mixer (so that it
// follows the master volume and the window's focus as every other sound does).
using SoundBufferMaker = std::function<int32_t(uint32_t bytes, const sound::WaveFormat& format,
                                               std::shared_ptr<sound::ISoundBuffer>& out)>;

class IMovieGraph {
 public:
  // Stops the graph first.
  virtual ~IMovieGraph() = default;
  // Starts (or goes on with) playback: the first frame at once, the others at their time on the
  // sound's clock, or on the wall clock (the clock service) when there is no sound.
  virtual void Run() = 0;
  // Stops playback and joins the graph's thread.
  virtual void Stop() = 0;
  // True once: at the first call after the last frame and the sound have been played.
  virtual bool TakeCompletion() = 0;
  virtual bool HasAudio() const = 0;
  // Hundredths of a dB, -10000 silence.
  virtual void SetVolume(int32_t hundredthsOfDb) = 0;
};

class IMediaSystem {
 public:
  virtual ~IMediaSystem() = default;
  // A graph that plays the source into the renderer (and its sound through makeBuffer, when
  // given and when a buffer can be made), or null when the source is not a movie that can be
  // played, has no video, or the renderer refuses its format. The renderer outlives the graph.
  virtual std::unique_ptr<IMovieGraph> Open(std::unique_ptr<IByteSource> source, IVideoRenderer& renderer,
                                            const SoundBufferMaker& makeBuffer) = 0;
};

IMediaSystem& GetMediaSystem();
// Installs a backend (nullptr puts the real one back). The caller keeps ownership.
void SetMediaSystem(IMediaSystem* system);

}  // namespace platform::media
