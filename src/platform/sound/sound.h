// The sound service: a device mixing secondary buffers into a 44100 Hz 16-bit stereo output, with
// the buffer operations the engine's tracks were written against (lock/unlock in two regions,
// looping play, notification events, volume in hundredths of a dB). Results are COM-style codes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/threads/event.h"

namespace platform::sound {

constexpr int32_t kOk = 0;
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kInvalidParam = static_cast<int32_t>(0x80070057u);
constexpr int32_t kOutOfMemory = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t kBufferLost = static_cast<int32_t>(0x88780096u);
constexpr int32_t kNoDriver = static_cast<int32_t>(0x88780078u);
constexpr int32_t kInvalidCall = static_cast<int32_t>(0x88780032u);

// Buffer capability flags.
constexpr uint32_t kCapsPrimaryBuffer = 0x1;
constexpr uint32_t kCapsLocSoftware = 0x8;
constexpr uint32_t kCapsCtrlFrequency = 0x20;
constexpr uint32_t kCapsCtrlPan = 0x40;
constexpr uint32_t kCapsCtrlVolume = 0x80;
constexpr uint32_t kCapsCtrlPositionNotify = 0x100;
constexpr uint32_t kCapsGlobalFocus = 0x8000;
constexpr uint32_t kCapsGetCurrentPosition2 = 0x10000;

constexpr uint32_t kLockEntireBuffer = 0x2;
constexpr uint32_t kPlayLooping = 0x1;
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;

constexpr int32_t kVolumeMin = -10000;  // silence
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kCooperativePriority = 2;

constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kOutputChannels = 2;

struct WaveFormat {
  uint16_t formatTag = 0;  // 1: PCM
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  WaveFormat format;  // ignored for the primary buffer
};

// A notification: the event is set when the play cursor reaches or passes offset. The buffer
// shares ownership of the event, so a mix that is firing it never outlives it.
struct Notification {
  uint32_t offset = 0;
  std::shared_ptr<ManualResetEvent> event;
};

class ISoundBuffer {
 public:
  virtual ~ISoundBuffer() = default;
  // Hands out up to two regions (the second when the range wraps); Unlock commits what was written
  // into them. The regions are the buffer's own until Unlock.
  virtual int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2,
                       uint32_t* bytes2, uint32_t flags) = 0;
  virtual int32_t Unlock(void* region1, uint32_t bytes1, void* region2, uint32_t bytes2) = 0;
  virtual int32_t Play(uint32_t flags) = 0;
  virtual int32_t Stop() = 0;
  virtual int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) = 0;
  virtual int32_t SetCurrentPosition(uint32_t offset) = 0;
  virtual int32_t GetStatus(uint32_t* status) = 0;
  virtual int32_t SetVolume(int32_t hundredthsOfDb) = 0;
  virtual int32_t GetVolume(int32_t* hundredthsOfDb) = 0;
  virtual int32_t SetPan(int32_t pan) = 0;
  virtual int32_t GetPan(int32_t* pan) = 0;
  virtual int32_t SetFrequency(uint32_t samplesPerSec) = 0;  // 0: the format's own rate
  virtual int32_t SetNotificationPositions(const std::vector<Notification>& points) = 0;
  virtual int32_t Restore() = 0;
  virtual uint32_t Size() const = 0;
};

class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  virtual int32_t SetCooperativeLevel(void* window, uint32_t level) = 0;
  virtual int32_t SetPrimaryFormat(const WaveFormat& format) = 0;
  virtual int32_t CreateBuffer(const BufferDesc& desc, std::unique_ptr<ISoundBuffer>& out) = 0;
  // Buffers made without kCapsGlobalFocus are silent while the main window is inactive.
  virtual void SetApplicationActive(bool active) = 0;
};

// A backend: makes the device. The real one opens the audio output; tests install theirs.
class ISoundSystem {
 public:
  virtual ~ISoundSystem() = default;
  virtual int32_t CreateDevice(std::unique_ptr<ISoundDevice>& out) = 0;
};

ISoundSystem& GetSoundSystem();
// Installs a backend (nullptr puts the real one back). The caller keeps ownership.
void SetSoundSystem(ISoundSystem* system);

// Gain of a volume in hundredths of a dB: 10^(v/2000); kVolumeMin and below give 0.
double GainOf(int32_t hundredthsOfDb);

}  // namespace platform::sound
