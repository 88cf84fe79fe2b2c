// Static tracks: a short sound decoded once into a buffer of its own and replayed from memory,
// for the system sounds of screens, buttons and modes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound/sound.h"
#include "resources/resource_handle.h"
#include "sound/audio_source.h"
#include "sound/ogg_decoder.h"

class CAudioTrackStatic {
 public:
  static constexpr uint32_t kStaticFlags = 0xE0;
  // The largest sound a static buffer takes; a length beyond it comes from a damaged file.
  static constexpr uint32_t kMaxCapacity = 64u * 1024 * 1024;

  virtual ~CAudioTrackStatic();
  CAudioTrackStatic(const CAudioTrackStatic&) = delete;
  CAudioTrackStatic& operator=(const CAudioTrackStatic&) = delete;

  virtual bool ReadFormat(const ResourceHandle& handle, platform::sound::WaveFormat& format, uint32_t* totalBytes) = 0;
  virtual void CloseDecoder() = 0;
  virtual bool Decode(uint32_t offset, uint32_t capacity) = 0;

  int32_t Load(ResourceHandle handle);
  void Release();
  int32_t SetVolume(float v);
  float GetVolume() const { return volume_; }
  float GetDuration() const { return duration_; }
  platform::sound::ISoundBuffer* GetBuffer() const { return buffer_.get(); }
  const platform::sound::WaveFormat& GetFormat() const { return format_; }

 protected:
  CAudioTrackStatic() = default;

  platform::sound::WaveFormat format_;
  std::shared_ptr<platform::sound::ISoundBuffer> buffer_;
  AudioSource source_;
  float duration_ = 0.0f;
  float volume_ = 1.0f;
};

class CAudioTrackStatic_OGG final : public CAudioTrackStatic {
 public:
  CAudioTrackStatic_OGG() = default;
  ~CAudioTrackStatic_OGG() override;

  bool ReadFormat(const ResourceHandle& handle, platform::sound::WaveFormat& format, uint32_t* totalBytes) override;
  void CloseDecoder() override;
  bool Decode(uint32_t offset, uint32_t capacity) override;

 private:
  OggDecoder decoder_;
};
