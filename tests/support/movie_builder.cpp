// Writes AVI files into memory through libavformat's custom output, encoding each frame with
// the MPEG-4 part 2 encoder and the sound as 16-bit PCM.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "support/movie_builder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace testing_support {
namespace {

// An in-memory file: position is where the next write lands, and may lie before or beyond the end
// of bytes.
struct Output {
  std::vector<uint8_t> bytes;
  std::size_t position = 0;
};

int WritePacket(void* opaque, uint8_t* buffer, int size) {
  auto* out = static_cast<Output*>(opaque);
  // Writes inside the existing bytes overwrite them, which is how the muxer can patch sizes in its
  // header. Only the part past the end grows the vector: 4 bytes at position 10 of 12 make it 14
  // long.
  if (out->position + size > out->bytes.size()) out->bytes.resize(out->position + size);
  std::memcpy(out->bytes.data() + out->position, buffer, size);
  out->position += size;
  return size;
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* out = static_cast<Output*>(opaque);
  // A size query, not a move: the position must stay as it is.
  if (whence == AVSEEK_SIZE) return static_cast<int64_t>(out->bytes.size());
  int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(out->position)
                 : whence == SEEK_END ? static_cast<int64_t>(out->bytes.size()) : 0;
  // A target before the start is refused and the position kept. One past the end is accepted, and
  // the next write fills the gap with zeros.
  if (base + offset < 0) return -1;
  out->position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

// Holds all libav objects for one movie. Write may return at any step, because the destructor
// frees whatever has been made by then and the libav free calls accept null. The output and stream
// state are not reset, so each movie needs a new Writer.
class Writer {
 public:
  ~Writer() {
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (format_) avformat_free_context(format_);
    if (io_) {
      // The buffer is freed through the context, since libavformat may have replaced the one
      // allocated in Write, and avio_context_free does not free it.
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(sws_);
  }

  bool Write(const MovieFixture& f, std::vector<uint8_t>& result) {
    if (avformat_alloc_output_context2(&format_, nullptr, "avi", nullptr) < 0) return false;
    auto* buffer = static_cast<uint8_t*>(av_malloc(4096));
    // Opened for writing, so there is no read callback. The context keeps the address of out_,
    // which must therefore stay in place while io_ is in use.
    io_ = avio_alloc_context(buffer, 4096, 1, &out_, nullptr, &WritePacket, &Seek);
    if (!io_) return false;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Streams have to exist before the header is written, so the sound stream is opened here even
    // though its samples come after all the pictures.
    if (!OpenVideo(f) || (!f.sound.empty() && !OpenAudio(f))) return false;
    if (avformat_write_header(format_, nullptr) < 0) return false;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!frame_ || !packet_ || !WriteVideo(f) || (!f.sound.empty() && !WriteAudio(f))) return false;
    // The encoders must give up their delayed packets before the trailer closes the file.
    if (!Flush(video_, videoStream_) || (audio_ && !Flush(audio_, audioStream_))) return false;
    if (av_write_trailer(format_) < 0) return false;
    // Bytes still in the 4096-byte buffer reach out_ only through this flush, so it has to come
    // before the move.
    avio_flush(io_);
    result = std::move(out_.bytes);
    return true;
  }

 private:
  bool OpenVideo(const MovieFixture& f) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return false;
    videoStream_ = avformat_new_stream(format_, nullptr);
    video_ = avcodec_alloc_context3(codec);
    if (!videoStream_ || !video_) return false;
    video_->width = f.width;
    video_->height = f.height;
    video_->time_base = AVRational{1, f.fps};
    video_->framerate = AVRational{f.fps, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    video_->gop_size = 12;
    video_->max_b_frames = 0;
    // A fine quantiser: the colours must come back close to what was written.
    video_->flags |= AV_CODEC_FLAG_QSCALE;
    // With the QSCALE flag the encoder holds a constant quantiser, here 2, given in lambda units.
    video_->global_quality = FF_QP2LAMBDA * 2;
    video_->thread_count = 1;
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(video_, codec, nullptr) < 0) return false;
    // Only a request: avformat_write_header may choose another time base, which is why Send
    // rescales each packet.
    videoStream_->time_base = video_->time_base;
    return avcodec_parameters_from_context(videoStream_->codecpar, video_) >= 0;
  }

  bool OpenAudio(const MovieFixture& f) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!codec) return false;
    audioStream_ = avformat_new_stream(format_, nullptr);
    audio_ = avcodec_alloc_context3(codec);
    if (!audioStream_ || !audio_) return false;
    audio_->sample_fmt = AV_SAMPLE_FMT_S16;
    audio_->sample_rate = f.soundRate;
    av_channel_layout_default(&audio_->ch_layout, f.soundChannels);
    audio_->time_base = AVRational{1, f.soundRate};
    if (avcodec_open2(audio_, codec, nullptr) < 0) return false;
    audioStream_->time_base = audio_->time_base;
    return avcodec_parameters_from_context(audioStream_->codecpar, audio_) >= 0;
  }

  // Passes one frame to the encoder and writes every packet that is ready. A null frame starts
  // draining. EAGAIN (more input needed) and EOF (fully drained) both end the loop as success, as
  // one frame need not yield exactly one packet.
  bool Send(AVCodecContext* context, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(context, frame) < 0) return false;
    for (;;) {
      int r = avcodec_receive_packet(context, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(packet_, context->time_base, stream->time_base);
      packet_->stream_index = stream->index;
      // Takes over the packet's reference and leaves packet_ blank, ready for the next receive.
      if (av_interleaved_write_frame(format_, packet_) < 0) return false;
    }
  }
  bool Flush(AVCodecContext* context, AVStream* stream) { return Send(context, stream, nullptr); }

  bool WriteVideo(const MovieFixture& f) {
    sws_ = sws_getContext(f.width, f.height, AV_PIX_FMT_RGB24, f.width, f.height, AV_PIX_FMT_YUV420P, SWS_POINT,
                          nullptr, nullptr, nullptr);
    if (!sws_) return false;
    // Room past the last row: swscale reads whole words.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(f.width) * f.height * 3 + 64);
    for (int i = 0; i < f.frames; ++i) {
      for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
          MovieRgb c = f.pixel ? f.pixel(i, x, y) : FrameColour(i);
          uint8_t* p = &rgb[(static_cast<std::size_t>(y) * f.width + x) * 3];
          p[0] = c.red;
          p[1] = c.green;
          p[2] = c.blue;
        }
      }
      // Drops the previous buffer, which the encoder may still hold a reference to, and resets the
      // fields; so they are set again and a new buffer is obtained for each frame.
      av_frame_unref(frame_);
      frame_->format = AV_PIX_FMT_YUV420P;
      frame_->width = f.width;
      frame_->height = f.height;
      if (av_frame_get_buffer(frame_, 0) < 0) return false;
      const uint8_t* src[1] = {rgb.data()};
      const int srcStride[1] = {f.width * 3};
      sws_scale(sws_, src, srcStride, 0, f.height, frame_->data, frame_->linesize);
      // The encoder's time base is 1/fps, so the frame number is the time stamp.
      frame_->pts = i;
      if (!Send(video_, videoStream_, frame_)) return false;
    }
    return true;
  }

  bool WriteAudio(const MovieFixture& f) {
    const int channels = f.soundChannels;
    // Counts samples per channel; leftover values that don't fill all channels are ignored. 2500
    // mono samples go out as 1024, 1024 and 452.
    const int total = static_cast<int>(f.sound.size() / channels);
    const int chunk = 1024;
    for (int at = 0; at < total; at += chunk) {
      const int n = std::min(chunk, total - at);
      av_frame_unref(frame_);
      frame_->format = AV_SAMPLE_FMT_S16;
      frame_->sample_rate = f.soundRate;
      frame_->nb_samples = n;
      if (av_channel_layout_copy(&frame_->ch_layout, &audio_->ch_layout) < 0) return false;
      if (av_frame_get_buffer(frame_, 0) < 0) return false;
      std::memcpy(frame_->data[0], f.sound.data() + static_cast<std::size_t>(at) * channels,
                  static_cast<std::size_t>(n) * channels * 2);
      // In ticks of 1/soundRate, the index of the chunk's first sample is its time.
      frame_->pts = at;
      if (!Send(audio_, audioStream_, frame_)) return false;
    }
    return true;
  }

  Output out_;
  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
};

}  // namespace

std::vector<uint8_t> EncodeMovie(const MovieFixture& fixture) {
  // Affects the whole process, not just this movie.
  av_log_set_level(AV_LOG_QUIET);
  std::vector<uint8_t> bytes;
  Writer writer;
  if (!writer.Write(fixture, bytes)) return {};
  return bytes;
}

// Red runs from 16 to 232 in steps of 24 and repeats every ten frames: frames 2 and 12 both have
// 64.
MovieRgb FrameColour(int frame) {
  return {static_cast<uint8_t>(16 + 24 * (frame % 10)), 200, 40};
}

// Returns 0 to 9, the frame number modulo 10. Reds are 24 apart and the tolerance is 8, so at most
// one can match: 90 gives 3 (red 88), while 100 lies between 88 and 112 and gives -1.
int FrameOfColour(uint8_t red, uint8_t green, uint8_t blue) {
  if (std::abs(green - 200) > 12 || std::abs(blue - 40) > 12) return -1;
  for (int i = 0; i < 10; ++i) {
    if (std::abs(red - FrameColour(i).red) <= 8) return i;
  }
  return -1;
}

MovieFixture CountingMovie(int width, int height, int fps, int frames, double toneSeconds) {
  MovieFixture f;
  f.width = width;
  f.height = height;
  f.fps = fps;
  f.frames = frames;
  // The lowest quarter is blue: at height 48 the band is rows 36 to 47. A height below 4 leaves no
  // band.
  const int band = height / 4;
  // Captures by value, because the function outlives this call inside the returned fixture.
  f.pixel = [height, band](int i, int, int y) {
    return y >= height - band ? MovieRgb{0, 0, 255} : FrameColour(i);
  };
  if (toneSeconds > 0) {
    // Uses the fixture's default rate and single channel: half a second at 22050 gives 11025
    // samples of a 440 Hz tone.
    const int n = static_cast<int>(toneSeconds * f.soundRate);
    f.sound.resize(n);
    for (int i = 0; i < n; ++i) f.sound[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440.0 * i / f.soundRate));
  }
  return f;
}

}  // namespace testing_support
