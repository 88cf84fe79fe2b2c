// Fuzzes the media service: the input is a movie file. It is opened with a renderer that takes
// every frame and a sound buffer on the capture mixer, then played with both clocks pushed on
// until it ends or a bound is reached, and stopped.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/clock/manual/manual_clock.h"
#include "platform/media/media.h"
#include "platform/sound/capture/capture_sound.h"

namespace {

using namespace platform::media;

class CheckingRenderer final : public IVideoRenderer {
 public:
  bool CheckMediaType(const VideoFormat& f) override { return f.bitCount == 24 && f.width > 0 && f.height != 0; }
  bool SetMediaType(const VideoFormat& f) override {
    width = f.width;
    height = f.height < 0 ? -f.height : f.height;
    return true;
  }
  void DoRenderSample(const VideoFrame& f) override {
    // Every byte the frame promises is read, so a short buffer shows.
    if (f.width != width || f.height != height || f.stride < RowBytes24(f.width)) __builtin_trap();
    uint32_t sum = 0;
    for (int y = 0; y < f.height; ++y) {
      const uint8_t* row = f.rows + static_cast<std::size_t>(y) * f.stride;
      for (int x = 0; x < f.width * 3; ++x) sum += row[x];
    }
    checksum += sum;
  }
  int width = 0, height = 0;
  uint32_t checksum = 0;
};

platform::ManualClock manualClock;
platform::sound::CaptureSoundSystem capture;
std::unique_ptr<platform::sound::ISoundDevice> device;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetClock(&manualClock);
  capture.recording = false;
  capture.CreateDevice(device);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  CheckingRenderer renderer;
  SoundBufferMaker maker = [](uint32_t bytes, const platform::sound::WaveFormat& format,
                              std::shared_ptr<platform::sound::ISoundBuffer>& out) {
    platform::sound::BufferDesc desc{platform::sound::kCapsCtrlVolume, bytes, format};
    std::unique_ptr<platform::sound::ISoundBuffer> made;
    const int32_t hr = device ? device->CreateBuffer(desc, made) : platform::sound::kFail;
    out = std::move(made);
    return hr;
  };
  auto graph = GetMediaSystem().Open(std::make_unique<MemorySource>(std::vector<uint8_t>(data, data + size)),
                                     renderer, maker);
  if (!graph) return 0;
  graph->SetVolume(-600);
  graph->Run();
  for (int i = 0; i < 200 && !graph->TakeCompletion(); ++i) {
    manualClock.Advance(500);
    capture.Pump(22050);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  graph->Stop();
  return 0;
}
