// The real media backend over FFmpeg: the movie's bytes come through a custom I/O context on
// the engine's byte source (so an archive entry is read as its own byte range), the video is
// decoded on the graph's thread and converted to 24-bit bottom-up rows, the sound is resampled
// to 44100 Hz 16-bit stereo into a looping buffer of the engine's mixer, and each frame is
// handed to the renderer when the sound's clock (or, without sound, the wall clock) reaches it.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/clock/clock.h"
#include "platform/media/media.h"

namespace platform::media {

int64_t MemorySource::ReadAt(uint64_t position, void* buffer, std::size_t length) {
  if (position >= bytes_.size()) return 0;
  const std::size_t n = std::min<std::size_t>(length, bytes_.size() - position);
  std::memcpy(buffer, bytes_.data() + position, n);
  return static_cast<int64_t>(n);
}

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = 4096LL * 4096;
constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrameBytes = 4;             // 16-bit stereo
constexpr uint32_t kRingFrames = kRate;         // one second
constexpr uint32_t kLeadFrames = kRate / 4;     // kept written ahead of the play cursor
constexpr std::size_t kMaxQueuedFrames = 3;     // converted pictures waiting for their time
constexpr std::size_t kMaxQueuedForSound = 24;  // while reading on for sound that is short
constexpr std::size_t kMaxPendingAudio = kRate; // resampled frames waiting for the ring
constexpr uint32_t kMaxFrameGapMs = 5000;       // a damaged time stamp cannot stall the movie
constexpr int kPrerollPackets = 4096;

struct Picture {
  std::vector<uint8_t> rows;
  uint32_t timeMs = 0;
};

// One write of the movie's own sound into the ring (silence written after it is not counted).
struct Segment {
  uint64_t ringStart;   // frame number in the ring's whole history
  uint64_t soundStart;  // frame number in the movie's sound
  uint32_t frames;
};

class FfmpegGraph final : public IMovieGraph {
 public:
  FfmpegGraph(std::unique_ptr<IByteSource> source, IVideoRenderer& renderer)
      : source_(std::move(source)), renderer_(renderer) {}
  ~FfmpegGraph() override {
    Stop();
    sws_freeContext(sws_);
    swr_free(&swr_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    avformat_close_input(&format_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    if (sound_) sound_->Stop();
  }

  bool Build(const SoundBufferMaker& makeBuffer);

  void Run() override {
    if (thread_.joinable() || finished_) return;
    if (!started_) {
      started_ = true;
      // The first picture at once, so that the movie never shows an empty surface.
      if (!queue_.empty()) Deliver();
    }
    wallBase_ = TimeMs() - pausedAtMs_;
    stop_ = false;
    if (sound_) sound_->Play(sound::kPlayLooping);
    thread_ = std::thread([this] { Loop(); });
  }

  void Stop() override {
    if (thread_.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
      }
      wake_.notify_all();
      thread_.join();
      pausedAtMs_ = WallMs();
    }
    if (sound_) sound_->Stop();
  }

  bool TakeCompletion() override { return completed_.load() && !completionTaken_.exchange(true); }
  bool HasAudio() const override { return sound_ != nullptr; }
  void SetVolume(int32_t hundredthsOfDb) override {
    if (sound_) sound_->SetVolume(hundredthsOfDb);
  }

 private:
  static int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<FfmpegGraph*>(opaque);
    if (size <= 0) return 0;
    const int64_t n = self->source_->ReadAt(self->position_, buffer, static_cast<std::size_t>(size));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    self->position_ += static_cast<uint64_t>(n);
    return static_cast<int>(n);
  }
  static int64_t SeekTo(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<FfmpegGraph*>(opaque);
    const int64_t size = static_cast<int64_t>(self->source_->Size());
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<int64_t>(self->position_); break;
      case SEEK_END: base = size; break;
      default: return -1;
    }
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0) return -1;
    self->position_ = static_cast<uint64_t>(base + offset);
    return base + offset;
  }

  bool OpenDecoder(int index, AVCodecContext*& context);
  bool OpenSound(const SoundBufferMaker& makeBuffer);
  // Reads and decodes one packet (or drains the decoders at the end); false once nothing is
  // left to read.
  bool DecodeStep();
  void ReceiveVideo();
  void ReceiveAudio();
  void ConvertPicture(const AVFrame& frame);
  uint32_t PictureTime(const AVFrame& frame);
  void FeedSound();
  void UpdatePlayed();
  uint32_t WallMs() const { return TimeMs() - wallBase_; }
  uint32_t ClockMs();
  void Deliver();
  bool WantsMore() const;
  void Loop();

  std::unique_ptr<IByteSource> source_;
  uint64_t position_ = 0;
  IVideoRenderer& renderer_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  SwsContext* sws_ = nullptr;
  SwrContext* swr_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  int width_ = 0, height_ = 0, stride_ = 0;
  uint32_t frameMs_ = 40;
  int64_t startMs_ = 0;

  // Decoding state (the graph's thread once it runs).
  bool inputEnded_ = false;
  bool haveTime_ = false;
  uint32_t lastTimeMs_ = 0;
  std::deque<Picture> queue_;
  std::vector<Picture> spare_;
  std::vector<uint8_t> work_;
  bool soundStarted_ = false;
  std::vector<int16_t> pending_;  // resampled stereo frames not yet in the ring
  std::size_t pendingRead_ = 0;   // frames of pending_ already written

  // The sound ring and its clock.
  std::shared_ptr<sound::ISoundBuffer> sound_;
  uint32_t writeOffset_ = 0;     // bytes
  uint32_t lastCursor_ = 0;      // bytes
  uint64_t ringWritten_ = 0;     // frames, silence included
  uint64_t ringPlayed_ = 0;      // frames
  uint64_t soundWritten_ = 0;    // frames of the movie's own sound
  uint64_t soundPlayedDone_ = 0;
  std::deque<Segment> segments_;
  bool soundOver_ = false;
  bool soundClockEnded_ = false;
  uint32_t soundEndMs_ = 0, soundEndWall_ = 0;

  uint32_t wallBase_ = 0;
  uint32_t pausedAtMs_ = 0;
  bool started_ = false;
  bool finished_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> completed_{false};
  std::atomic<bool> completionTaken_{false};
};

bool FfmpegGraph::OpenDecoder(int index, AVCodecContext*& context) {
  const AVStream* stream = format_->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return false;
  context = avcodec_alloc_context3(codec);
  if (!context || avcodec_parameters_to_context(context, stream->codecpar) < 0) return false;
  // One core per movie: the graph's thread is the only one that decodes.
  context->thread_count = 1;
  return avcodec_open2(context, codec, nullptr) >= 0;
}

bool FfmpegGraph::OpenSound(const SoundBufferMaker& makeBuffer) {
  if (!OpenDecoder(audioIndex_, audio_)) return false;
  if (audio_->sample_rate <= 0 || audio_->ch_layout.nb_channels <= 0) return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, static_cast<int>(kRate), &audio_->ch_layout,
                          audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
      swr_init(swr_) < 0) {
    return false;
  }
  sound::WaveFormat wave;
  wave.formatTag = 1;
  wave.channels = 2;
  wave.samplesPerSec = kRate;
  wave.bitsPerSample = 16;
  wave.blockAlign = kFrameBytes;
  wave.avgBytesPerSec = kRate * kFrameBytes;
  std::shared_ptr<sound::ISoundBuffer> buffer;
  if (makeBuffer(kRingFrames * kFrameBytes, wave, buffer) < 0 || !buffer) return false;
  // Silence to start with; the sound itself is written ahead of the cursor as it plays.
  void *r1 = nullptr, *r2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (buffer->Lock(0, 0, &r1, &b1, &r2, &b2, sound::kLockEntireBuffer) < 0) return false;
  if (r1) std::memset(r1, 0, b1);
  if (r2) std::memset(r2, 0, b2);
  buffer->Unlock(r1, b1, r2, b2);
  buffer->SetCurrentPosition(0);
  sound_ = std::move(buffer);
  return true;
}

bool FfmpegGraph::Build(const SoundBufferMaker& makeBuffer) {
  av_log_set_level(AV_LOG_QUIET);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return false;
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &FfmpegGraph::ReadPacket, nullptr, &FfmpegGraph::SeekTo);
  if (!io_) {
    av_free(buffer);
    return false;
  }
  format_ = avformat_alloc_context();
  if (!format_) return false;
  format_->pb = io_;
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure the context is freed and the pointer cleared; the I/O context stays ours.
  if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(format_, nullptr) < 0) return false;
  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoIndex_ < 0 || !OpenDecoder(videoIndex_, video_)) return false;
  width_ = video_->width;
  height_ = video_->height;
  if (width_ <= 0 || height_ <= 0 || width_ > kMaxSide || height_ > kMaxSide ||
      static_cast<int64_t>(width_) * height_ > kMaxPixels) {
    return false;
  }
  stride_ = RowBytes24(width_);
  const VideoFormat offered{width_, height_, 24};
  if (!renderer_.CheckMediaType(offered) || !renderer_.SetMediaType(offered)) return false;

  const AVStream* stream = format_->streams[videoIndex_];
  AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                       : stream->r_frame_rate;
  if (rate.num > 0 && rate.den > 0) {
    frameMs_ = static_cast<uint32_t>(std::clamp<int64_t>(av_rescale(1000, rate.den, rate.num), 1, 1000));
  }
  if (format_->start_time != AV_NOPTS_VALUE && format_->start_time > 0) startMs_ = format_->start_time / 1000;

  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  if (!packet_ || !frame_) return false;

  if (makeBuffer) {
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    // A sound that cannot be played leaves the movie silent, on the wall clock.
    if (audioIndex_ >= 0 && !OpenSound(makeBuffer)) {
      sound_.reset();
      swr_free(&swr_);
      avcodec_free_context(&audio_);
      audioIndex_ = -1;
    }
  }

  // The first picture is decoded here: a file that yields none is no movie.
  for (int i = 0; i < kPrerollPackets && queue_.empty(); ++i) {
    if (!DecodeStep()) break;
  }
  return !queue_.empty();
}

uint32_t FfmpegGraph::PictureTime(const AVFrame& frame) {
  int64_t ts = frame.best_effort_timestamp;
  uint32_t ms = haveTime_ ? lastTimeMs_ + frameMs_ : 0;
  if (ts != AV_NOPTS_VALUE) {
    const int64_t t = av_rescale_q(ts, format_->streams[videoIndex_]->time_base, AVRational{1, 1000}) - startMs_;
    // Times only move forward, and never by more than a few seconds at once.
    const int64_t low = haveTime_ ? lastTimeMs_ : 0;
    const int64_t high = low + kMaxFrameGapMs;
    ms = static_cast<uint32_t>(std::clamp<int64_t>(t, low, high));
  }
  haveTime_ = true;
  lastTimeMs_ = ms;
  return ms;
}

void FfmpegGraph::ConvertPicture(const AVFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0 || frame.width > kMaxSide || frame.height > kMaxSide) return;
  // A damaged stream may change its size: every picture is scaled to the size the renderer took.
  sws_ = sws_getCachedContext(sws_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width_,
                              height_, AV_PIX_FMT_BGR24, SWS_POINT, nullptr, nullptr, nullptr);
  if (!sws_) return;
  Picture picture;
  if (!spare_.empty()) {
    picture = std::move(spare_.back());
    spare_.pop_back();
  }
  // swscale writes whole words past the end of each row, so it fills a top-down work picture
  // with room to spare; the rows are then laid bottom-up at their exact length.
  const int workStride = (width_ * 3 + 63) & ~63;
  work_.resize(static_cast<std::size_t>(workStride) * (height_ + 1));
  uint8_t* dst[4] = {work_.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {workStride, 0, 0, 0};
  if (sws_scale(sws_, frame.data, frame.linesize, 0, frame.height, dst, dstStride) <= 0) {
    spare_.push_back(std::move(picture));
    return;
  }
  picture.rows.resize(static_cast<std::size_t>(stride_) * height_);
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = picture.rows.data() + static_cast<std::size_t>(height_ - 1 - y) * stride_;
    std::memcpy(row, work_.data() + static_cast<std::size_t>(y) * workStride, rowBytes);
    std::memset(row + rowBytes, 0, static_cast<std::size_t>(stride_) - rowBytes);
  }
  picture.timeMs = PictureTime(frame);
  queue_.push_back(std::move(picture));
}

void FfmpegGraph::ReceiveVideo() {
  while (avcodec_receive_frame(video_, frame_) >= 0) {
    ConvertPicture(*frame_);
    av_frame_unref(frame_);
  }
}

void FfmpegGraph::ReceiveAudio() {
  while (avcodec_receive_frame(audio_, frame_) >= 0) {
    if (!soundStarted_) {
      soundStarted_ = true;
      // A sound that starts late starts with silence, so that its clock counts from the start.
      if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t t = av_rescale_q(frame_->best_effort_timestamp, format_->streams[audioIndex_]->time_base,
                                       AVRational{1, 1000}) - startMs_;
        if (t > 0 && t < kMaxFrameGapMs) pending_.resize(static_cast<std::size_t>(t * kRate / 1000) * 2, 0);
      }
    }
    const int out = swr_get_out_samples(swr_, frame_->nb_samples);
    if (out > 0 && pending_.size() / 2 < kMaxPendingAudio * 4) {
      const std::size_t at = pending_.size();
      pending_.resize(at + static_cast<std::size_t>(out) * 2);
      uint8_t* dst = reinterpret_cast<uint8_t*>(pending_.data() + at);
      const int got = swr_convert(swr_, &dst, out, const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
      pending_.resize(at + static_cast<std::size_t>(std::max(got, 0)) * 2);
    }
    av_frame_unref(frame_);
  }
}

bool FfmpegGraph::DecodeStep() {
  if (inputEnded_) return false;
  const int read = av_read_frame(format_, packet_);
  if (read < 0) {
    // The end (or an unreadable rest): whatever the decoders still hold comes out now.
    inputEnded_ = true;
    avcodec_send_packet(video_, nullptr);
    ReceiveVideo();
    if (audio_) {
      avcodec_send_packet(audio_, nullptr);
      ReceiveAudio();
    }
    return false;
  }
  if (packet_->stream_index == videoIndex_) {
    if (avcodec_send_packet(video_, packet_) >= 0) ReceiveVideo();
  } else if (audio_ && packet_->stream_index == audioIndex_) {
    if (avcodec_send_packet(audio_, packet_) >= 0) ReceiveAudio();
  }
  av_packet_unref(packet_);
  return true;
}

void FfmpegGraph::UpdatePlayed() {
  uint32_t play = 0, write = 0;
  if (sound_->GetCurrentPosition(&play, &write) < 0) return;
  const uint32_t ringBytes = kRingFrames * kFrameBytes;
  play %= ringBytes;
  ringPlayed_ += ((play + ringBytes - lastCursor_) % ringBytes) / kFrameBytes;
  lastCursor_ = play;
  if (ringPlayed_ > ringWritten_) {
    // The cursor overtook what was written (the thread fell behind): write on from the cursor.
    ringWritten_ = ringPlayed_;
    writeOffset_ = play - play % kFrameBytes;
  }
}

void FfmpegGraph::FeedSound() {
  UpdatePlayed();
  const uint64_t queued = ringWritten_ - ringPlayed_;
  if (queued >= kLeadFrames) return;
  const uint32_t frames = static_cast<uint32_t>(kLeadFrames - queued);
  const std::size_t available = pending_.size() / 2 - pendingRead_;
  const uint32_t ownFrames = static_cast<uint32_t>(std::min<std::size_t>(available, frames));
  void *r1 = nullptr, *r2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (sound_->Lock(writeOffset_, frames * kFrameBytes, &r1, &b1, &r2, &b2, 0) < 0) return;
  // The movie's sound first, silence after it (so that the ring never plays an old lap).
  const uint8_t* own = reinterpret_cast<const uint8_t*>(pending_.data() + pendingRead_ * 2);
  std::size_t ownBytes = static_cast<std::size_t>(ownFrames) * kFrameBytes;
  auto fill = [&](void* region, uint32_t bytes) {
    if (!region) return;
    const std::size_t n = std::min<std::size_t>(bytes, ownBytes);
    if (n > 0) std::memcpy(region, own, n);
    std::memset(static_cast<uint8_t*>(region) + n, 0, bytes - n);
    own += n;
    ownBytes -= n;
  };
  fill(r1, b1);
  fill(r2, b2);
  sound_->Unlock(r1, b1, r2, b2);
  const uint32_t written = (b1 + b2) / kFrameBytes;
  const uint32_t ownWritten = std::min(ownFrames, written);
  if (ownWritten > 0) {
    segments_.push_back({ringWritten_, soundWritten_, ownWritten});
    soundWritten_ += ownWritten;
    pendingRead_ += ownWritten;
  }
  ringWritten_ += written;
  writeOffset_ = (writeOffset_ + written * kFrameBytes) % (kRingFrames * kFrameBytes);
  if (pendingRead_ * 2 >= pending_.size()) {
    pending_.clear();
    pendingRead_ = 0;
  } else if (pendingRead_ > kRate) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingRead_ * 2));
    pendingRead_ = 0;
  }
  if (inputEnded_ && pending_.empty()) soundOver_ = true;
}

uint32_t FfmpegGraph::ClockMs() {
  if (!sound_) return WallMs();
  if (soundClockEnded_) return soundEndMs_ + (WallMs() - soundEndWall_);
  // The movie's sound heard so far: the segments the cursor has passed.
  uint64_t heard = soundPlayedDone_;
  while (!segments_.empty()) {
    const Segment& s = segments_.front();
    if (ringPlayed_ >= s.ringStart + s.frames) {
      soundPlayedDone_ = s.soundStart + s.frames;
      heard = soundPlayedDone_;
      segments_.pop_front();
      continue;
    }
    if (ringPlayed_ > s.ringStart) heard = s.soundStart + (ringPlayed_ - s.ringStart);
    break;
  }
  const uint32_t ms = static_cast<uint32_t>(heard * 1000 / kRate);
  if (soundOver_ && segments_.empty()) {
    // All of it has been heard: the pictures that remain go on by the wall clock.
    soundClockEnded_ = true;
    soundEndMs_ = ms;
    soundEndWall_ = WallMs();
  }
  return ms;
}

void FfmpegGraph::Deliver() {
  Picture& p = queue_.front();
  VideoFrame frame{p.rows.data(), width_, height_, stride_, p.timeMs};
  renderer_.DoRenderSample(frame);
  spare_.push_back(std::move(p));
  queue_.pop_front();
}

bool FfmpegGraph::WantsMore() const {
  if (inputEnded_) return false;
  const std::size_t pendingFrames = pending_.size() / 2 - pendingRead_;
  if (pendingFrames >= kMaxPendingAudio * 2) return false;
  if (queue_.size() < kMaxQueuedFrames) return true;
  // Short of sound: read on for it, with a few more pictures held meanwhile.
  return sound_ && !soundOver_ && pendingFrames < kLeadFrames && queue_.size() < kMaxQueuedForSound;
}

void FfmpegGraph::Loop() {
  uint32_t endMs = 0;
  bool endKnown = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
    }
    for (int steps = 0; steps < 64 && WantsMore(); ++steps) DecodeStep();
    if (sound_ && !soundOver_ && !inputEnded_ && queue_.size() >= kMaxQueuedForSound && pending_.empty() &&
        segments_.empty()) {
      // The file holds pictures but no more sound for them: the clock cannot wait for it.
      soundOver_ = true;
    }
    if (sound_) FeedSound();
    const uint32_t now = ClockMs();
    while (!queue_.empty() && queue_.front().timeMs <= now) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
      }
      endMs = queue_.front().timeMs + frameMs_;
      endKnown = true;
      Deliver();
    }
    if (inputEnded_ && queue_.empty() && (!sound_ || soundClockEnded_)) {
      // The last picture stays up for its own length before the movie counts as played.
      if (!endKnown || now >= endMs) {
        if (sound_) sound_->Stop();
        finished_ = true;
        completed_.store(true);
        return;
      }
    }
    uint32_t waitMs = WantsMore() ? 0 : 5;
    if (!queue_.empty() && queue_.front().timeMs > now) waitMs = std::min<uint32_t>(waitMs, queue_.front().timeMs - now);
    std::unique_lock<std::mutex> lock(mutex_);
    if (waitMs == 0) continue;
    wake_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return stop_; });
  }
}

class FfmpegMediaSystem final : public IMediaSystem {
 public:
  std::unique_ptr<IMovieGraph> Open(std::unique_ptr<IByteSource> source, IVideoRenderer& renderer,
                                    const SoundBufferMaker& makeBuffer) override {
    if (!source) return nullptr;
    auto graph = std::make_unique<FfmpegGraph>(std::move(source), renderer);
    if (!graph->Build(makeBuffer)) return nullptr;
    return graph;
  }
};

IMediaSystem* g_override = nullptr;

}  // namespace

IMediaSystem& GetMediaSystem() {
  static FfmpegMediaSystem real;
  return g_override ? *g_override : real;
}

void SetMediaSystem(IMediaSystem* system) { g_override = system; }

}  // namespace platform::media
