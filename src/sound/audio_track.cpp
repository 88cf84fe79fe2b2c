// Streaming tracks: open, play, fades, restart and the stream thread that keeps the four-second
// ring filled behind the play cursor.
#include "sound/audio_track.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "sound/sound_device.h"

namespace sound = platform::sound;

namespace {

uint32_t CursorOf(sound::ISoundBuffer& buffer) {
  uint32_t play = 0;
  buffer.GetCurrentPosition(&play, nullptr);
  return play;
}

bool BufferPlaying(sound::ISoundBuffer& buffer) {
  uint32_t status = 0;
  return buffer.GetStatus(&status) >= 0 && (status & sound::kStatusPlaying);
}

void FillSilence(sound::ISoundBuffer& buffer, uint16_t bits) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  int32_t hr = buffer.Lock(0, 0, &p1, &n1, &p2, &n2, sound::kLockEntireBuffer);
  if (hr == sound::kBufferLost) {
    buffer.Restore();
    hr = buffer.Lock(0, 0, &p1, &n1, &p2, &n2, sound::kLockEntireBuffer);
  }
  if (hr < 0) return;
  std::memset(p1, bits == 8 ? 0x80 : 0, n1);
  if (p2) std::memset(p2, bits == 8 ? 0x80 : 0, n2);
  buffer.Unlock(p1, n1, p2, n2);
}

}  // namespace

template <typename Body>
bool TrackThread::Start(Body body) {
  if (Running()) return false;
  auto done = std::make_shared<platform::ManualResetEvent>();
  try {
    std::thread([done, body]() mutable {
      body();
      done->Set();
    }).detach();
  } catch (...) {
    return false;
  }
  done_ = std::move(done);
  return true;
}

bool TrackThread::End(platform::ManualResetEvent& stop, uint32_t timeoutMs) {
  if (!done_) return true;
  stop.Set();
  bool ended = done_->Wait(timeoutMs);
  if (ended) done_.reset();
  stop.Reset();
  return ended;
}

uint32_t CAudioTrack::WriteData(sound::ISoundBuffer& buffer, uint32_t offset, const void* data, uint32_t& remaining) {
  const uint32_t size = buffer.Size();
  if (size == 0 || remaining == 0) return 0;
  uint32_t bytes = remaining < size ? remaining : size;
  offset %= size;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  int32_t hr = buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2, 0);
  if (hr == sound::kBufferLost) {
    buffer.Restore();
    hr = buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2, 0);
  }
  if (hr < 0) return 0;
  const uint8_t* src = static_cast<const uint8_t*>(data);
  std::memcpy(p1, src, n1);
  if (p2 && n2) std::memcpy(p2, src + n1, n2);
  buffer.Unlock(p1, n1, p2, n2);
  uint32_t written = n1 + (p2 ? n2 : 0);
  remaining -= written;
  return written;
}

uint32_t CAudioTrack::WriteSilence(sound::ISoundBuffer& buffer, uint32_t offset, uint32_t bytes, uint16_t bits) {
  const uint32_t size = buffer.Size();
  if (size == 0 || bytes == 0) return 0;
  if (bytes > size) bytes = size;
  offset %= size;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  int32_t hr = buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2, 0);
  if (hr == sound::kBufferLost) {
    buffer.Restore();
    hr = buffer.Lock(offset, bytes, &p1, &n1, &p2, &n2, 0);
  }
  if (hr < 0) return 0;
  std::memset(p1, bits == 8 ? 0x80 : 0, n1);
  if (p2 && n2) std::memset(p2, bits == 8 ? 0x80 : 0, n2);
  buffer.Unlock(p1, n1, p2, n2);
  return n1 + (p2 ? n2 : 0);
}

CAudioTrack::~CAudioTrack() = default;

bool CAudioTrack::Init() {
  if (initialised_) return false;
  state_ = std::make_shared<TrackState>();
  TrackState& s = *state_;
  for (auto& e : s.pointEvents) e = std::make_shared<platform::ManualResetEvent>();
  s.pointCount = TrackState::kPointCount;
  initialised_ = true;
  return true;
}

void CAudioTrack::AbandonStateIfThreadsRun() {
  if (!streamThread_.Running() && !fadeThread_.Running()) return;
  // The old state stays with the thread that holds it; it is freed when that thread ends.
  float volume = state_->volume.load();
  state_ = std::make_shared<TrackState>();
  state_->volume = volume;
  streamThread_ = TrackThread();
  fadeThread_ = TrackThread();
}

void CAudioTrack::Release() {
  if (!initialised_) return;
  Reset();
  TrackState& s = *state_;
  if (s.buffer) s.buffer->Stop();
  s.readyEvent.Reset();
  StopFadeThread();
  StopStreamThread();
  source_.Close();
  AbandonStateIfThreadsRun();
  state_->buffer.reset();
  for (auto& e : state_->pointEvents) e.reset();
  state_->pointCount = 0;
  state_->format = sound::WaveFormat();
  initialised_ = false;
}

bool CAudioTrack::StopFadeThread() { return fadeThread_.End(state_->fadeStopEvent, kThreadTimeoutMs); }
bool CAudioTrack::StopStreamThread() {
  TrackState& s = *state_;
  if (streamThread_.Running()) {
    // The stream thread sleeps on a point event or, parked, on the play event: the stop wakes
    // it through them. Whoever starts the next stream clears the points first.
    s.stopEvent.Set();
    for (int i = 0; i < s.pointCount; ++i) s.pointEvents[i]->Set();
    s.playEvent.Set();
  }
  return streamThread_.End(s.stopEvent, kThreadTimeoutMs);
}

bool CAudioTrack::StopAndEndThreads() {
  TrackState& s = *state_;
  if (s.buffer) s.buffer->Stop();
  s.readyEvent.Reset();
  bool fadeEnded = StopFadeThread();
  bool streamEnded = StopStreamThread();
  return fadeEnded && streamEnded;
}

bool CAudioTrack::StartStreamThread() {
  std::shared_ptr<TrackState> s = state_;
  StreamBody body = streamBody_;
  return streamThread_.Start([s, body] {
    if (s->buffer) {
      body(*s);
      s->buffer->Stop();
    }
  });
}

bool CAudioTrack::StartFadeThread(bool fadeIn) {
  std::shared_ptr<TrackState> s = state_;
  // The fade starts now, not when its thread first runs.
  const uint32_t start = platform::TimeMs();
  return fadeThread_.Start([s, fadeIn, start] {
    sound::ISoundBuffer* buffer = s->buffer.get();
    if (!buffer) return;
    CSoundDevice& device = GetSoundDevice();
    const float f = s->fadeSeconds.load();
    for (;;) {
      float e = static_cast<float>(platform::TimeMs() - start) / 1000.0f;
      if (fadeIn) {
        if (!(e < f)) break;
        buffer->SetVolume(device.ToAttenuation(s->volume.load() * e / f));
      } else {
        if (e >= f) {
          buffer->SetVolume(sound::kVolumeMin);
          break;
        }
        buffer->SetVolume(device.ToAttenuation(s->volume.load() * (1.0f - e / f)));
      }
      if (s->fadeStopEvent.Wait(100)) {
        if (fadeIn) return;
        break;
      }
    }
    if (fadeIn) {
      buffer->SetVolume(device.ToAttenuation(s->volume.load()));
    } else {
      buffer->Stop();
    }
  });
}

int32_t CAudioTrack::Open(ResourceHandle handle) {
  if (!Reset() || !handle.IsValid() || state_->pointCount == 0) return sound::kFail;
  TrackState& s = *state_;
  sound::WaveFormat format;
  if (!ReadFormat(handle, format, nullptr)) return sound::kFail;
  CSoundDevice& device = GetSoundDevice();
  if (!s.buffer || format.channels != s.format.channels || format.bitsPerSample != s.format.bitsPerSample ||
      format.samplesPerSec != s.format.samplesPerSec || device.GetForceCreateBuffer()) {
    s.buffer.reset();
    s.format = format;
    int32_t hr = device.CreateBuffer(kStreamFlags, 4 * format.avgBytesPerSec, format, s.buffer);
    if (hr < 0) return hr;
    std::vector<sound::Notification> points;
    for (int i = 0; i < s.pointCount; ++i) {
      s.pointOffsets[i] = static_cast<uint32_t>(i) * format.avgBytesPerSec;
      points.push_back({s.pointOffsets[i], s.pointEvents[i]});
    }
    hr = s.buffer->SetNotificationPositions(points);
    if (hr < 0) {
      Release();
      return hr;
    }
  }
  if (!s.buffer) return sound::kFail;
  FillSilence(*s.buffer, s.format.bitsPerSample);
  if (!StartStreamThread()) {
    Release();
    return sound::kFail;
  }
  source_.Attach(std::move(handle), true);
  return sound::kOk;
}

int32_t CAudioTrack::Play(float fadeSeconds) {
  TrackState& s = *state_;
  if (!s.buffer) return sound::kOk;
  if (!s.readyEvent.Wait(kReadyTimeoutMs)) return sound::kFail;
  if (!StopFadeThread()) return sound::kFail;
  if (fadeSeconds > 0.1f) {
    s.buffer->SetVolume(sound::kVolumeMin);
    s.fadeSeconds = fadeSeconds;
    if (!StartFadeThread(true)) s.buffer->SetVolume(GetSoundDevice().ToAttenuation(s.volume.load()));
  } else {
    SetVolume(s.volume.load());
  }
  int32_t hr = s.buffer->Play(streamThread_.Running() ? sound::kPlayLooping : 0);
  s.playEvent.Set();
  return hr;
}

int32_t CAudioTrack::FadeOut(float seconds) {
  TrackState& s = *state_;
  if (!s.buffer) return sound::kOk;
  if (!StopFadeThread()) return sound::kFail;
  if (seconds > 0.1f) {
    s.fadeSeconds = seconds;
    if (StartFadeThread(false)) return sound::kOk;
  }
  return s.buffer->Stop();
}

int32_t CAudioTrack::Restart(float fadeSeconds) {
  TrackState& s = *state_;
  if (!s.buffer) return sound::kOk;
  s.buffer->Stop();
  s.readyEvent.Reset();
  bool ok = StopFadeThread() && StopStreamThread();
  if (ok) {
    for (int i = 0; i < s.pointCount; ++i) s.pointEvents[i]->Reset();
    FillSilence(*s.buffer, s.format.bitsPerSample);
    ok = StartStreamThread() && Play(fadeSeconds) >= 0;
  }
  if (!ok) {
    Reset();
    return sound::kFail;
  }
  return sound::kOk;
}

bool CAudioTrack::IsPlaying() const {
  return state_->buffer && BufferPlaying(*state_->buffer);
}

int32_t CAudioTrack::SetVolume(float v) {
  TrackState& s = *state_;
  s.volume = v;
  if (!s.buffer || fadeThread_.Running()) return sound::kOk;
  return s.buffer->SetVolume(GetSoundDevice().ToAttenuation(v));
}

int32_t CAudioTrack::SetPan(float p) {
  TrackState& s = *state_;
  if (!s.buffer) return sound::kOk;
  return s.buffer->SetPan(CSoundDevice::ToPan(p));
}

CAudioTrack_OGG::CAudioTrack_OGG() : CAudioTrack(&CAudioTrack_OGG::StreamOgg) {}

CAudioTrack_OGG::~CAudioTrack_OGG() {
  Release();
  // A thread that would not end keeps its own state; only a state of ours is closed here.
  if (!streamThread_.Running()) state_->decoder.Close();
}

bool CAudioTrack_OGG::Reset() {
  bool ended = StopAndEndThreads();
  TrackState& s = *state_;
  if (ended) {
    s.decoder.Close();
    s.duration = 0.0f;
  }
  source_.Close();
  for (int i = 0; i < s.pointCount; ++i) s.pointEvents[i]->Reset();
  return ended;
}

bool ReadOggFormat(OggDecoder& decoder, const ResourceHandle& handle, sound::WaveFormat& format, uint32_t* totalBytes,
                   float& duration) {
  if (!decoder.Open(handle)) return false;
  int64_t samples = decoder.GetTotalSamples();
  const int channels = decoder.Channels();
  const long rate = decoder.Rate();
  // The mixer takes mono and stereo only, at rates it can resample; anything else is refused
  // here rather than at the buffer.
  if (channels < 1 || channels > 2 || rate < 100 || rate > 200000) {
    decoder.Close();
    return false;
  }
  if (totalBytes) {
    uint64_t total = static_cast<uint64_t>(samples) * static_cast<uint64_t>(channels) * 2;
    *totalBytes = total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
  }
  duration = static_cast<float>(static_cast<double>(samples) / static_cast<double>(rate));
  format = sound::WaveFormat();
  format.formatTag = 1;
  format.channels = static_cast<uint16_t>(channels);
  format.samplesPerSec = static_cast<uint32_t>(rate);
  format.bitsPerSample = 16;
  format.blockAlign = static_cast<uint16_t>(channels * 2);
  format.avgBytesPerSec = format.blockAlign * format.samplesPerSec;
  format.extraSize = 0;
  return true;
}

bool CAudioTrack_OGG::ReadFormat(const ResourceHandle& handle, sound::WaveFormat& format, uint32_t* totalBytes) {
  return ReadOggFormat(state_->decoder, handle, format, totalBytes, state_->duration);
}

void CAudioTrack_OGG::Stream() { StreamOgg(*state_); }

void CAudioTrack_OGG::StreamOgg(TrackState& s) {
  sound::ISoundBuffer* buffer = s.buffer.get();
  if (!buffer || s.pointCount < 2) return;
  const int n = s.pointCount;
  const uint32_t seg = s.pointOffsets[1];
  const uint32_t ring = s.pointOffsets[n - 1] + seg;
  const uint16_t bits = s.format.bitsPerSample;
  int i = static_cast<int>(n * 0.5 + 0.5);
  uint32_t u = 0;
  uint32_t last = 0;
  bool primed = false;
  buffer->SetCurrentPosition(0);
  s.playedBytes = 0;
  // The end guard compares what the cursor passed with what every pass really wrote, not with
  // the stated length of one pass: a sound played n more times would otherwise lose the end of
  // its last pass, and a length rounded down would cut a few samples of every sound.
  uint64_t played = 0;
  uint64_t written = 0;
  auto count = [&](uint32_t cursor) {
    uint32_t step = (cursor + ring - last) % ring;
    s.playedBytes += step;
    played += step;
    last = cursor;
  };
  // A stopped buffer fires no point: the thread parks until the next play or the stop, instead
  // of waking to look. False when the stop came.
  auto park = [&] {
    for (;;) {
      s.playEvent.Reset();
      if (s.stopEvent.IsSet()) return false;
      if (BufferPlaying(*buffer)) return true;
      ++s.streamWaits;
      s.playEvent.WaitForever();
    }
  };
  // Waits up to 100 ms for a point; a time-out on a stopped buffer parks. False when the point
  // was not reached (the caller looks again).
  auto wait = [&](platform::ManualResetEvent& point) {
    if (point.IsSet()) return true;
    ++s.streamWaits;
    if (point.Wait(100)) return true;
    if (!BufferPlaying(*buffer)) park();
    return false;
  };

  for (;;) {
    s.decoder.Rewind();
    const void* data = nullptr;
    uint32_t bytes = 0;
    uint64_t passBytes = 0;
    while (s.decoder.Decode(&data, &bytes)) {
      passBytes += bytes;
      if (s.stopEvent.IsSet()) {
        s.decoder.Consume();
        return;
      }
      if (!primed) {
        uint32_t remaining = bytes;
        u += WriteData(*buffer, u, data, remaining);
        if (u >= s.pointOffsets[i]) {
          primed = true;
          for (int k = i; k < n; ++k) s.pointEvents[k]->Set();
          s.readyEvent.Set();
        }
      } else {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        uint32_t remaining = bytes;
        while (remaining > 0) {
          if (s.stopEvent.IsSet()) return;
          const uint32_t start = s.pointOffsets[i];
          // The cursor plays segment i while it lies in [start, start + seg).
          auto inside = [&](uint32_t cursor) { return cursor >= start && cursor - start < seg; };
          if (!wait(*s.pointEvents[i])) continue;
          uint32_t cursor = CursorOf(*buffer);
          count(cursor);
          if (!inside(cursor)) {
            const uint32_t wrote = WriteData(*buffer, u, p + (bytes - remaining), remaining);
            // A write that fails even after a restore is skipped, not tried again at once.
            if (wrote == 0) remaining = 0;
            u += wrote;
            if (u < start || u >= start + seg) {
              if (u >= ring) u -= ring;
              s.pointEvents[i]->Reset();
              i = (i + 1) % n;
            }
            continue;
          }
          // The cursor still plays this segment: sleep until it reaches the next point. That
          // point's event is cleared first, and set again when the cursor passed it meanwhile.
          std::shared_ptr<platform::ManualResetEvent>& next = s.pointEvents[(i + 1) % n];
          next->Reset();
          cursor = CursorOf(*buffer);
          count(cursor);
          if (!inside(cursor)) {
            next->Set();
          } else {
            wait(*next);
          }
        }
      }
      s.decoder.Consume();
    }
    // End of one pass.
    written += passBytes;
    s.readyEvent.Set();
    if (!BufferPlaying(*buffer) && !park()) return;
    // A file with headers but no audio would rewind for ever without writing a sample.
    if (passBytes == 0) {
      GetLog().Print(kLogWarning, u"CAudioTrack::Stream : 音声データがありません\n");
      break;
    }
    if (s.loopCount == 0) break;
    if (s.loopCount > 0) s.loopCount.fetch_sub(1);
  }

  // Finish: silence behind the data so that what plays after it is quiet, then wait for the
  // cursor to reach the end of the data.
  const uint32_t a = CursorOf(*buffer);
  if (u < a) {
    WriteSilence(*buffer, u, a - u, bits);
    for (;;) {
      uint32_t cursor = CursorOf(*buffer);
      count(cursor);
      if (s.stopEvent.Wait(10) || !BufferPlaying(*buffer) || !(u < cursor) || played > written) break;
    }
    WriteSilence(*buffer, a, ring - a, bits);
  } else {
    WriteSilence(*buffer, u, ring - u + a, bits);
  }
  while (BufferPlaying(*buffer) && last < u && played <= written) {
    count(CursorOf(*buffer));
    if (s.stopEvent.Wait(10)) break;
  }
}
