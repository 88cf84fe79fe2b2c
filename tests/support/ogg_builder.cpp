// Ogg Vorbis fixtures through libvorbisenc.
#include "support/ogg_builder.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

namespace testing_support {

namespace {

// The page points into memory owned by the ogg stream, valid only until the stream is used again,
// so its bytes are copied at once.
void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Feeds the samples to the encoder in blocks, moves finished packets into the ogg stream and
// appends its pages to the result. A refused combination of channels, rate and quality returns an
// empty vector.
std::vector<uint8_t> EncodeOggVorbis(int channels, int rate, const std::vector<float>& samples, float quality,
                                     uint32_t serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, static_cast<int>(serial));
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  // Flushing forces the three header packets out even if the page isn't full, so that audio data
  // begins on a fresh page, as Vorbis in Ogg requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) Append(out, page);

  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  std::size_t done = 0;
  bool eos = false;
  while (!eos) {
    // Blocks of at most 1024 frames: 2500 frames go in as 1024, 1024 and 452, and then n is 0.
    std::size_t n = frames - done < 1024 ? frames - done : 1024;
    if (n == 0) {
      // Writing zero frames tells the encoder that the input has ended, so the last blocks come
      // out below and the final packet is marked.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t j = 0; j < n; ++j) {
        for (int c = 0; c < channels; ++c) buffer[c][j] = samples[(done + j) * channels + c];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    }
    // One write may complete no block or several, so each stage is emptied before more samples go
    // in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &page) != 0) {
          Append(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // pageout hands out pages only once enough data has gathered; the remainder needs a flush.
    // Setting eos here ends the loop even if no page carried the end mark.
    if (n == 0) {
      while (ogg_stream_flush(&os, &page) != 0) {
        Append(out, page);
        if (ogg_page_eos(&page)) eos = true;
      }
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // Cleared last, since the encoder state refers to it.
  vorbis_info_clear(&vi);
  return out;
}

std::vector<float> SineWave(int channels, int rate, uint32_t frames, double hz, double amplitude) {
  std::vector<float> s(static_cast<std::size_t>(frames) * channels);
  for (uint32_t j = 0; j < frames; ++j) {
    // Every channel gets the same value, so the sound is identical on each.
    float v = static_cast<float>(amplitude * std::sin(2.0 * 3.14159265358979 * hz * j / rate));
    for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(j) * channels + c] = v;
  }
  return s;
}

std::vector<uint8_t> OggTone(int channels, int rate, double seconds, double hz, double amplitude) {
  // Part of a frame is cut off: 0.5 seconds at 44100 make 22050 frames.
  uint32_t frames = static_cast<uint32_t>(seconds * rate);
  return EncodeOggVorbis(channels, rate, SineWave(channels, rate, frames, hz, amplitude));
}

}  // namespace testing_support
