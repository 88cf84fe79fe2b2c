// Streaming tracks: one sound file played through a buffer of four one-second segments that a
// stream thread refills behind the play cursor, with a short-lived thread per fade. What the
// threads touch lives in a shared state, so a thread that outlives a timed-out stop never reads
// a track that is gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound/sound.h"
#include "platform/threads/event.h"
#include "resources/resource_handle.h"
#include "sound/audio_source.h"
#include "sound/ogg_decoder.h"

// A thread that can be waited for with a time-out; its end is an event it sets as it leaves.
class TrackThread {
 public:
  bool Exists() const { return done_ != nullptr; }
  bool Running() const { return done_ && !done_->IsSet(); }
  // Refuses while the previous thread still runs; otherwise forgets it and starts body.
  template <typename Body>
  bool Start(Body body);
  // Sets stop, waits up to timeoutMs for the end, forgets the thread when it ended and clears
  // stop; true when it ended or there was none.
  bool End(platform::ManualResetEvent& stop, uint32_t timeoutMs);

 private:
  std::shared_ptr<platform::ManualResetEvent> done_;
};

// What the main, stream and fade threads share. The main thread changes the buffer, format,
// decoder, duration and loop count only while no stream thread runs.
struct TrackState {
  static constexpr int kPointCount = 4;

  std::shared_ptr<platform::sound::ISoundBuffer> buffer;
  platform::sound::WaveFormat format;
  int pointCount = 0;
  uint32_t pointOffsets[kPointCount] = {};
  std::shared_ptr<platform::ManualResetEvent> pointEvents[kPointCount];
  platform::ManualResetEvent stopEvent;
  platform::ManualResetEvent fadeStopEvent;
  platform::ManualResetEvent readyEvent;
  // Set by every play, so that a stream thread parked on a stopped buffer goes on.
  platform::ManualResetEvent playEvent;
  OggDecoder decoder;
  float duration = 0.0f;
  std::atomic<float> volume{1.0f};
  std::atomic<float> fadeSeconds{0.0f};
  std::atomic<int32_t> loopCount{0};
  std::atomic<uint32_t> playedBytes{0};
  // Times the stream thread went to sleep, to show that it waits on its events instead of polling.
  std::atomic<uint32_t> streamWaits{0};
};

class CAudioTrack {
 public:
  static constexpr uint32_t kThreadTimeoutMs = 10000;
  static constexpr uint32_t kReadyTimeoutMs = 5000;
  static constexpr uint32_t kStreamFlags = 0x101E0;

  virtual ~CAudioTrack();
  CAudioTrack(const CAudioTrack&) = delete;
  CAudioTrack& operator=(const CAudioTrack&) = delete;

  virtual bool Reset() { return true; }
  virtual bool ReadFormat(const ResourceHandle& handle, platform::sound::WaveFormat& format, uint32_t* totalBytes) = 0;
  virtual int ReadData() = 0;
  virtual void Stream() = 0;

  bool Init();
  void Release();
  int32_t Open(ResourceHandle handle);
  int32_t Play(float fadeSeconds);
  int32_t FadeOut(float seconds);
  int32_t Restart(float fadeSeconds);
  bool IsPlaying() const;
  int32_t SetVolume(float v);
  int32_t SetPan(float p);
  bool StopFadeThread();
  bool StopStreamThread();

  bool IsInitialised() const { return initialised_; }
  float GetVolume() const { return state_->volume.load(); }
  float GetDuration() const { return state_->duration; }
  void SetLoopCount(int32_t n) { state_->loopCount = n; }
  int32_t GetLoopCount() const { return state_->loopCount; }
  uint32_t GetPlayedBytes() const { return state_->playedBytes.load(); }
  uint32_t GetStreamWaits() const { return state_->streamWaits.load(); }
  bool IsStreaming() const { return streamThread_.Running(); }
  bool IsFading() const { return fadeThread_.Running(); }
  const platform::sound::WaveFormat& GetFormat() const { return state_->format; }
  platform::sound::ISoundBuffer* GetBuffer() const { return state_->buffer.get(); }

  // Writes into the ring at offset (wrapping), restoring a lost buffer once; bytes written.
  static uint32_t WriteData(platform::sound::ISoundBuffer& buffer, uint32_t offset, const void* data,
                            uint32_t& remaining);
  static uint32_t WriteSilence(platform::sound::ISoundBuffer& buffer, uint32_t offset, uint32_t bytes,
                               uint16_t bitsPerSample);

 protected:
  using StreamBody = void (*)(TrackState&);
  explicit CAudioTrack(StreamBody body) : streamBody_(body) {}

  // The common part of Reset: stop, clear ready, end both threads, clear the points.
  bool StopAndEndThreads();
  bool StartStreamThread();
  bool StartFadeThread(bool fadeIn);
  // Lets a thread that would not end keep the old state; the track goes on with a new one.
  void AbandonStateIfThreadsRun();

  std::shared_ptr<TrackState> state_ = std::make_shared<TrackState>();
  AudioSource source_;
  bool initialised_ = false;
  TrackThread streamThread_;
  TrackThread fadeThread_;
  StreamBody streamBody_;
};

// The Ogg Vorbis streaming track that every music, effect and voice uses.
class CAudioTrack_OGG final : public CAudioTrack {
 public:
  CAudioTrack_OGG();
  ~CAudioTrack_OGG() override;

  bool Reset() override;
  bool ReadFormat(const ResourceHandle& handle, platform::sound::WaveFormat& format, uint32_t* totalBytes) override;
  int ReadData() override { return 0; }
  void Stream() override;

  // The body of the stream thread, over the shared state only.
  static void StreamOgg(TrackState& s);
};

// The Ogg format read shared with the static tracks: opens the decoder on the handle, fills the
// PCM format and the duration of one pass.
bool ReadOggFormat(OggDecoder& decoder, const ResourceHandle& handle, platform::sound::WaveFormat& format,
                   uint32_t* totalBytes, float& duration);
