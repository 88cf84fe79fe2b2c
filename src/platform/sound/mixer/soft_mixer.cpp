// Secondary buffers and their mixing. Locked regions are staging copies that Unlock commits, so
// the mix never reads memory an engine thread is writing; notification events are set after the
// mixer's lock is released.
#include "platform/sound/mixer/soft_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace platform::sound {

// The two cut-offs keep the result within 0..1: the formula alone would still give 0.00001 at
// -10000, and above 0 it would amplify. For example, -2000 gives 0.1 and -602 gives about 0.5.
double GainOf(int32_t v) {
  if (v <= kVolumeMin) return 0.0;
  if (v >= 0) return 1.0;
  return std::pow(10.0, v / 2000.0);
}

namespace {

constexpr uint32_t kMaxBufferBytes = 64u * 1024 * 1024;
// Counted in output frames; GetCurrentPosition converts it to the buffer's own rate.
constexpr uint32_t kWriteLeadFrames = 1024;

// Accepts 8 or 16-bit PCM, mono or stereo. The blockAlign test (16-bit stereo: 2 * 16 / 8 = 4)
// also rules out zero, which the frame arithmetic below divides by.
bool ValidFormat(const WaveFormat& f) {
  if (f.formatTag != 1) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec < 100 || f.samplesPerSec > 200000) return false;
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

}  // namespace

// One secondary buffer, listed in its mixer by raw pointer. The mixer's mutex guards its changing
// state, so an engine call never interleaves with a mix. The shared pointer to the mixer keeps
// that mutex alive as long as the buffer.
class MixBuffer final : public ISoundBuffer {
 public:
  MixBuffer(std::shared_ptr<SoftMixer> mixer, const BufferDesc& desc)
      : mixer_(std::move(mixer)), flags_(desc.flags), format_(desc.format), data_(desc.bytes) {
    // 8-bit PCM is unsigned with its midpoint at 0x80, so zero bytes would be full negative
    // amplitude, not silence.
    if (format_.bitsPerSample == 8) std::fill(data_.begin(), data_.end(), uint8_t{0x80});
    frames_ = static_cast<uint32_t>(data_.size() / format_.blockAlign);
  }
  ~MixBuffer() override {
    // Waits for a running mix to finish, then unlists the buffer before its memory goes.
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    auto& list = mixer_->buffers_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }

  int32_t Lock(uint32_t offset, uint32_t bytes, void** region1, uint32_t* bytes1, void** region2, uint32_t* bytes2,
               uint32_t flags) override {
    if (!region1 || !bytes1) return kInvalidParam;
    const uint32_t size = Size();
    if (flags & kLockEntireBuffer) {
      offset = 0;
      bytes = size;
    }
    if (bytes == 0 || bytes > size || offset >= size) return kInvalidParam;
    // The range wraps at most once because bytes never exceeds size. With size 1000, offset 800
    // and bytes 300, the first region is 200 bytes and the second is 100, taken from the start.
    uint32_t first = std::min(bytes, size - offset);
    uint32_t second = bytes - first;
    if (second && (!region2 || !bytes2)) return kInvalidParam;
    std::unique_ptr<uint8_t[]> staging(new (std::nothrow) uint8_t[bytes]);
    if (!staging) return kOutOfMemory;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    // The staging copy starts with the current contents, so bytes the caller leaves untouched are
    // committed back as they were when locked.
    std::memcpy(staging.get(), data_.data() + offset, first);
    if (second) std::memcpy(staging.get() + first, data_.data(), second);
    *region1 = staging.get();
    *bytes1 = first;
    if (region2) *region2 = second ? staging.get() + first : nullptr;
    if (bytes2) *bytes2 = second;
    // Several locks may be open at once; the staging address handed out as region1 is the key
    // Unlock searches for.
    locks_.push_back({std::move(staging), offset, first, second});
    return kOk;
  }

  int32_t Unlock(void* region1, uint32_t bytes1, void*, uint32_t bytes2) override {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    for (auto it = locks_.begin(); it != locks_.end(); ++it) {
      if (it->staging.get() != region1) continue;
      // The caller's counts can only shorten the commit, never extend it past what was locked. The
      // second region always goes to the start of the buffer.
      std::memcpy(data_.data() + it->offset, it->staging.get(), std::min(bytes1, it->first));
      if (it->second) std::memcpy(data_.data(), it->staging.get() + it->first, std::min(bytes2, it->second));
      locks_.erase(it);
      return kOk;
    }
    return kInvalidParam;
  }

  int32_t Play(uint32_t flags) override {
    std::vector<std::shared_ptr<ManualResetEvent>> fire;
    {
      std::lock_guard<std::mutex> lock(mixer_->mutex_);
      looping_ = (flags & kPlayLooping) != 0;
      // Calling Play on a playing buffer changes only the looping flag. A fresh start fires the
      // points lying exactly at the cursor, because CollectPassed leaves out the starting offset.
      if (!playing_) {
        playing_ = true;
        const uint32_t cursor = CursorBytes();
        for (const Notification& n : notifications_) {
          if (n.offset == cursor) fire.push_back(n.event);
        }
      }
    }
    for (auto& e : fire) e->Set();
    return kOk;
  }

  int32_t Stop() override {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    playing_ = false;
    return kOk;
  }

  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    const uint32_t cursor = CursorBytes();
    if (play) *play = cursor;
    if (write) {
      // Dividing before multiplying by blockAlign keeps the lead on a frame boundary. At 22050 Hz
      // in 16-bit stereo it is 512 frames, or 2048 bytes.
      uint64_t lead = static_cast<uint64_t>(kWriteLeadFrames) * Rate() / kOutputRate * format_.blockAlign;
      *write = playing_ ? static_cast<uint32_t>((cursor + lead) % Size()) : cursor;
    }
    return kOk;
  }

  int32_t SetCurrentPosition(uint32_t offset) override {
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (offset >= Size()) return kInvalidParam;
    // Rounds down to a whole frame and clears the fraction: with blockAlign 4, offset 7 becomes
    // frame 1.
    position_ = static_cast<uint64_t>(offset / format_.blockAlign) << 32;
    return kOk;
  }

  int32_t GetStatus(uint32_t* status) override {
    if (!status) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *status = playing_ ? (kStatusPlaying | (looping_ ? kStatusLooping : 0)) : 0;
    return kOk;
  }

  int32_t SetVolume(int32_t v) override {
    if (!(flags_ & kCapsCtrlVolume)) return kInvalidCall;
    if (v < kVolumeMin || v > 0) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    volume_ = v;
    return kOk;
  }
  int32_t GetVolume(int32_t* v) override {
    if (!v) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *v = volume_;
    return kOk;
  }
  int32_t SetPan(int32_t p) override {
    if (!(flags_ & kCapsCtrlPan)) return kInvalidCall;
    if (p < kPanLeft || p > kPanRight) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    pan_ = p;
    return kOk;
  }
  int32_t GetPan(int32_t* p) override {
    if (!p) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    *p = pan_;
    return kOk;
  }
  int32_t SetFrequency(uint32_t hz) override {
    if (!(flags_ & kCapsCtrlFrequency)) return kInvalidCall;
    if (hz != 0 && (hz < 100 || hz > 200000)) return kInvalidParam;
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    frequency_ = hz;
    return kOk;
  }

  int32_t SetNotificationPositions(const std::vector<Notification>& points) override {
    if (!(flags_ & kCapsCtrlPositionNotify)) return kInvalidCall;
    // The whole list is checked before anything is replaced, so a bad point leaves the old list in
    // force.
    for (const Notification& n : points) {
      if (!n.event || n.offset >= Size()) return kInvalidParam;
    }
    std::lock_guard<std::mutex> lock(mixer_->mutex_);
    if (playing_) return kInvalidCall;
    notifications_ = points;
    return kOk;
  }

  int32_t Restore() override { return kOk; }
  uint32_t Size() const override { return static_cast<uint32_t>(data_.size()); }

  // Under the mixer's lock: adds this buffer's next frames into accum, advancing the cursor and
  // collecting the notifications passed.
  void MixInto(int32_t* accum, uint32_t frames, bool active, std::vector<std::shared_ptr<ManualResetEvent>>& fire) {
    if (!playing_ || frames_ == 0) return;
    // Buffer frames per output frame in 32.32 fixed point; a 22050 Hz buffer moves by half a frame
    // each time.
    const uint64_t step = (static_cast<uint64_t>(Rate()) << 32) / kOutputRate;
    const uint64_t end = static_cast<uint64_t>(frames_) << 32;
    // An inaudible buffer still advances and fires its notifications; only the summing is skipped.
    const bool audible = active || (flags_ & kCapsGlobalFocus);
    double gain = GainOf(volume_);
    // Pan only attenuates the opposite side: at 2000 the left gain is multiplied by 0.1 and the
    // right is unchanged.
    double left = gain * (pan_ > 0 ? GainOf(-pan_) : 1.0);
    double right = gain * (pan_ < 0 ? GainOf(pan_) : 1.0);
    // Gains become 16.16 fixed point, where 65536 is unity.
    const int32_t gl = static_cast<int32_t>(left * 65536.0 + 0.5);
    const int32_t gr = static_cast<int32_t>(right * 65536.0 + 0.5);
    const uint32_t startFrame = static_cast<uint32_t>(position_ >> 32);
    uint64_t advanced = 0;  // frames passed, wraps included
    for (uint32_t i = 0; i < frames; ++i) {
      if (audible && (gl || gr)) {
        const uint32_t k = static_cast<uint32_t>(position_ >> 32);
        const uint32_t frac = static_cast<uint32_t>(position_ & 0xFFFFFFFFu) >> 16;
        int32_t l0, r0;
        FrameAt(k, l0, r0);
        if (frac) {
          // The frame after the last is frame 0 when looping and silence otherwise, so
          // interpolation does not read past the data.
          int32_t l1 = 0, r1 = 0;
          if (k + 1 < frames_) {
            FrameAt(k + 1, l1, r1);
          } else if (looping_) {
            FrameAt(0, l1, r1);
          }
          // Linear interpolation: between 1000 and 2000 with frac 32768 the result is 1500. The
          // product can exceed 32 bits, hence the 64-bit step.
          l0 += static_cast<int32_t>((static_cast<int64_t>(l1 - l0) * frac) >> 16);
          r0 += static_cast<int32_t>((static_cast<int64_t>(r1 - r0) * frac) >> 16);
        }
        accum[2 * i] += static_cast<int32_t>((static_cast<int64_t>(l0) * gl) >> 16);
        accum[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(r0) * gr) >> 16);
      }
      const uint32_t before = static_cast<uint32_t>(position_ >> 32);
      position_ += step;
      // Counted before the wrap below, so the total keeps growing across loops.
      advanced += static_cast<uint32_t>(position_ >> 32) - before;
      if (position_ >= end) {
        if (looping_) {
          // Subtracting instead of zeroing keeps the fraction of a frame, so the loop point does
          // not shift the pitch or timing.
          position_ -= end;
        } else {
          // A finished one-shot rewinds to the start and adds nothing to the rest of the block.
          playing_ = false;
          position_ = 0;
          break;
        }
      }
    }
    CollectPassed(startFrame, advanced, fire);
  }

 private:
  struct LockRecord {
    std::unique_ptr<uint8_t[]> staging;
    uint32_t offset, first, second;
  };

  uint32_t Rate() const { return frequency_ ? frequency_ : format_.samplesPerSec; }
  uint32_t CursorBytes() const { return static_cast<uint32_t>(position_ >> 32) * format_.blockAlign; }

  void FrameAt(uint32_t k, int32_t& l, int32_t& r) const {
    const uint8_t* p = data_.data() + static_cast<std::size_t>(k) * format_.blockAlign;
    auto sample = [&](int c) -> int32_t {
      // Recentres and scales to the 16-bit range: 0 becomes -32768 and 255 becomes 32512.
      if (format_.bitsPerSample == 8) return (static_cast<int32_t>(p[c]) - 128) << 8;
      // Assembles little-endian bytes explicitly, whatever the host's byte order.
      return static_cast<int16_t>(static_cast<uint16_t>(p[2 * c] | (p[2 * c + 1] << 8)));
    };
    l = sample(0);
    // Mono feeds both sides.
    r = format_.channels == 2 ? sample(1) : l;
  }

  // Offsets in (start, start + advanced] of the byte ring, across the wrap.
  void CollectPassed(uint32_t startFrame, uint64_t advanced, std::vector<std::shared_ptr<ManualResetEvent>>& fire) {
    if (advanced == 0) return;
    const uint64_t size = Size();
    const uint64_t start = static_cast<uint64_t>(startFrame) * format_.blockAlign;
    const uint64_t passed = advanced * format_.blockAlign;
    for (const Notification& n : notifications_) {
      // Forward distance from the start, modulo the size. With size 1000, start 900 and 200 bytes
      // passed, offset 50 is 150 away and fires; offset 900 itself counts as a full lap away and
      // does not. A point fires at most once per mix call, however many laps were made.
      uint64_t distance = (n.offset + size - start) % size;
      if (distance == 0) distance = size;
      if (distance <= passed) fire.push_back(n.event);
    }
  }

  std::shared_ptr<SoftMixer> mixer_;
  const uint32_t flags_;
  const WaveFormat format_;
  std::vector<uint8_t> data_;
  uint32_t frames_ = 0;
  uint64_t position_ = 0;  // frames, 32.32 fixed point
  bool playing_ = false;
  bool looping_ = false;
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  uint32_t frequency_ = 0;
  std::vector<Notification> notifications_;
  std::vector<LockRecord> locks_;
};

int32_t SoftMixer::CreateBuffer(const BufferDesc& desc, std::unique_ptr<ISoundBuffer>& out) {
  out.reset();
  if (desc.flags & kCapsPrimaryBuffer) return kInvalidParam;
  if (!ValidFormat(desc.format)) return kInvalidParam;
  // Requiring at least one frame keeps Size() nonzero for the modulo operations above.
  if (desc.bytes < desc.format.blockAlign || desc.bytes > kMaxBufferBytes) return kInvalidParam;
  BufferDesc rounded = desc;
  // Drops a trailing partial frame: 1003 bytes at blockAlign 4 become 1000.
  rounded.bytes -= desc.bytes % desc.format.blockAlign;
  std::unique_ptr<MixBuffer> buffer;
  try {
    // shared_from_this needs the mixer to be owned by a shared_ptr already.
    buffer = std::make_unique<MixBuffer>(shared_from_this(), rounded);
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
  {
    // Listed only once fully built, so a concurrent mix cannot meet a half-made buffer.
    std::lock_guard<std::mutex> lock(mutex_);
    buffers_.push_back(buffer.get());
  }
  out = std::move(buffer);
  return kOk;
}

void SoftMixer::SetActive(bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = active;
}

std::size_t SoftMixer::BufferCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return buffers_.size();
}

void SoftMixer::Mix(int16_t* out, uint32_t frames) {
  std::vector<std::shared_ptr<ManualResetEvent>> fire;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    accum_.assign(static_cast<std::size_t>(frames) * 2, 0);
    for (MixBuffer* b : buffers_) b->MixInto(accum_.data(), frames, active_, fire);
    for (std::size_t i = 0; i < accum_.size(); ++i) {
      // Clamped after all buffers are summed: two samples of 30000 give 32767 instead of wrapping
      // negative.
      out[i] = static_cast<int16_t>(std::clamp(accum_[i], -32768, 32767));
    }
  }
  // Set without the lock, so a woken thread can call straight back into a buffer. The copied
  // shared pointers keep the events alive even if their buffer is destroyed meanwhile.
  for (auto& e : fire) e->Set();
}

int32_t MixerDevice::SetCooperativeLevel(void*, uint32_t) { return kOk; }

// The format is only remembered for PrimaryFormat; the mix stays at the fixed output rate and
// layout.
int32_t MixerDevice::SetPrimaryFormat(const WaveFormat& format) {
  if (!ValidFormat(format)) return kInvalidParam;
  primary_ = format;
  return kOk;
}

}  // namespace platform::sound
