// Static tracks: the whole sound decoded into one buffer at load.
#include "sound/audio_track_static.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "diagnostics/log_file.h"
#include "platform/debugger/debugger.h"
#include "platform/text/text.h"
#include "sound/audio_track.h"
#include "sound/sound_device.h"

namespace sound = platform::sound;

namespace {

// A debugger trace, not a log line: at most 1024 units, terminator included.
void DebugTrace(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = platform::text::FormatV(format, args);
  va_end(args);
  if (text.size() > 1023) text.resize(1023);
  platform::GetDebugger().Output(text);
}

}  // namespace

CAudioTrackStatic::~CAudioTrackStatic() = default;

void CAudioTrackStatic::Release() {
  if (!buffer_) return;
  buffer_->Stop();
  CloseDecoder();
  source_.Close();
  buffer_.reset();
  format_ = sound::WaveFormat();
}

int32_t CAudioTrackStatic::Load(ResourceHandle handle) {
  Release();
  if (!handle.IsValid()) return sound::kFail;
  sound::WaveFormat format;
  if (!ReadFormat(handle, format, nullptr)) return sound::kFail;
  // For 1.5 seconds of 16-bit stereo at 44100 Hz this gives 2 * 16 / 8 * 44100 = 176400 bytes a
  // second and a capacity of 264600.
  double bytesPerSecond = static_cast<double>(format.channels) * format.bitsPerSample / 8 * format.samplesPerSec;
  double capacity = std::ceil(static_cast<double>(duration_) * bytesPerSecond);
  // Negated so that a NaN length is refused too, and tested before the cast to uint32_t, which is
  // undefined for values out of range.
  if (!(capacity >= 0.0) || capacity > kMaxCapacity) {
    GetLog().Print(kLogWarning, u"CAudioTrackStatic::Load : 音声の長さが不正です\n");
    // ReadFormat opened the decoder, and Release returns early while there is no buffer, so this
    // path has to close it itself.
    CloseDecoder();
    return sound::kFail;
  }
  int32_t hr = GetSoundDevice().CreateBuffer(kStaticFlags, static_cast<uint32_t>(capacity), format, buffer_);
  if (hr < 0) {
    CloseDecoder();
    return hr;
  }
  format_ = format;
  // The decoded sound may fall short of the rounded-up capacity; what it does not cover stays
  // silent.
  CAudioTrack::WriteSilence(*buffer_, 0, buffer_->Size(), format_.bitsPerSample);
  source_.Attach(std::move(handle), true);
  return Decode(0, static_cast<uint32_t>(capacity)) ? sound::kOk : sound::kFail;
}

int32_t CAudioTrackStatic::SetVolume(float v) {
  volume_ = v;
  if (!buffer_) return sound::kOk;
  return buffer_->SetVolume(GetSoundDevice().ToAttenuation(v));
}

CAudioTrackStatic_OGG::~CAudioTrackStatic_OGG() {
  // Must run in this destructor: Release calls CloseDecoder, which is pure virtual once the base
  // destructor is reached.
  Release();
  decoder_.Close();
}

bool CAudioTrackStatic_OGG::ReadFormat(const ResourceHandle& handle, sound::WaveFormat& format, uint32_t* totalBytes) {
  return ReadOggFormat(decoder_, handle, format, totalBytes, duration_);
}

void CAudioTrackStatic_OGG::CloseDecoder() { decoder_.Close(); }

bool CAudioTrackStatic_OGG::Decode(uint32_t offset, uint32_t capacity) {
  if (!buffer_) return false;
  buffer_->SetCurrentPosition(offset < buffer_->Size() ? offset : 0);
  decoder_.SetNeedPacket();
  // Goes back to the first page, so the three header packets come through again; vorbis_synthesis
  // refuses them and they add no samples.
  decoder_.Rewind();
  const void* data = nullptr;
  uint32_t bytes = 0;
  while (decoder_.Decode(&data, &bytes)) {
    // A chunk that ends exactly at the capacity still fits: the last chunk of every sound does.
    if (static_cast<uint64_t>(offset) + bytes <= capacity) {
      uint32_t remaining = bytes;
      offset += CAudioTrack::WriteData(*buffer_, offset, data, remaining);
    } else {
      DebugTrace(u"buffer over?[%d + %d >= %d]\n", static_cast<int>(offset), static_cast<int>(bytes),
                 static_cast<int>(capacity));
    }
    // Needed for a dropped chunk as well: until it is consumed the decoder hands out the same
    // samples again, and the loop would not end.
    decoder_.Consume();
  }
  return true;
}
