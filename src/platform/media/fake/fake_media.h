// A media backend for tests: the graph plays a movie the test describes, handing its frames to
// the renderer only when the test asks, on the test's own thread, and completing when told.
// It keeps every byte it was given to read, so a test sees which bytes reached the framework.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/media.h"

namespace platform::media {

class FakeMediaSystem;

struct FakeMovie {
  VideoFormat format;                      // what the renderer is offered
  std::vector<std::vector<uint8_t>> frames;  // rows as the format stores them
  bool hasAudio = false;
};

class FakeGraph final : public IMovieGraph {
 public:
  FakeGraph(FakeMediaSystem& system, IVideoRenderer& renderer, FakeMovie movie)
      : system_(&system), renderer_(renderer), movie_(std::move(movie)) {}
  ~FakeGraph() override;

  void Run() override {
    running = true;
    ++runs;
  }
  void Stop() override {
    running = false;
    ++stops;
  }
  bool TakeCompletion() override {
    if (!complete || completionTaken) return false;
    completionTaken = true;
    return true;
  }
  bool HasAudio() const override { return movie_.hasAudio; }
  void SetVolume(int32_t hundredthsOfDb) override { volumes.push_back(hundredthsOfDb); }

  // Hands the next frame to the renderer; false when none is left.
  bool DeliverNext() {
    if (next >= movie_.frames.size()) return false;
    const VideoFormat& f = movie_.format;
    const int rows = f.height < 0 ? -f.height : f.height;
    const std::vector<uint8_t>& data = movie_.frames[next];
    VideoFrame frame{data.data(), f.width, rows, RowBytes24(f.width), static_cast<uint32_t>(next * 100)};
    ++next;
    renderer_.DoRenderSample(frame);
    return true;
  }
  // Every frame left, then the end.
  void Finish() {
    while (DeliverNext()) {
    }
    complete = true;
  }
  void Detach() { system_ = nullptr; }

  bool running = false;
  int runs = 0, stops = 0;
  bool complete = false;
  bool completionTaken = false;
  std::size_t next = 0;
  std::vector<int32_t> volumes;

 private:
  FakeMediaSystem* system_;
  IVideoRenderer& renderer_;
  FakeMovie movie_;
};

class FakeMediaSystem final : public IMediaSystem {
 public:
  ~FakeMediaSystem() override {
    if (graph) graph->Detach();
  }
  std::unique_ptr<IMovieGraph> Open(std::unique_ptr<IByteSource> source, IVideoRenderer& renderer,
                                    const SoundBufferMaker& makeBuffer) override {
    ++opens;
    sourceBytes.clear();
    if (source) {
      sourceBytes.resize(static_cast<std::size_t>(source->Size()));
      if (!sourceBytes.empty() && source->ReadAt(0, sourceBytes.data(), sourceBytes.size()) < 0) sourceBytes.clear();
    }
    hadSoundMaker = static_cast<bool>(makeBuffer);
    if (!source || !playable) return nullptr;
    if (!renderer.CheckMediaType(movie.format) || !renderer.SetMediaType(movie.format)) return nullptr;
    auto made = std::make_unique<FakeGraph>(*this, renderer, movie);
    graph = made.get();
    return made;
  }

  // What a test sets.
  FakeMovie movie;
  bool playable = true;
  // What a test reads.
  int opens = 0;
  std::vector<uint8_t> sourceBytes;
  bool hadSoundMaker = false;
  FakeGraph* graph = nullptr;  // the graph made last, while it lives
};

inline FakeGraph::~FakeGraph() {
  if (system_ && system_->graph == this) system_->graph = nullptr;
}

class ScopedFakeMedia {
 public:
  ScopedFakeMedia() { SetMediaSystem(&system); }
  ~ScopedFakeMedia() { SetMediaSystem(nullptr); }
  FakeMediaSystem system;
};

}  // namespace platform::media
