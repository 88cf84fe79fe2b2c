// The Ogg Vorbis decoder over libogg and libvorbis. Sound files are outside input: every loop
// ends at the end of the entry, and headers that libvorbis refuses fail the open instead of
// leaving a half-initialised synthesis state behind.
#include "sound/ogg_decoder.h"

#include <cstdio>
#include <cstring>

#include "diagnostics/log_file.h"

OggDecoder::OggDecoder() {
  ogg_sync_init(&sync_);
  std::memset(&stream_, 0, sizeof(stream_));
  std::memset(&page_, 0, sizeof(page_));
  std::memset(&packet_, 0, sizeof(packet_));
  std::memset(&info_, 0, sizeof(info_));
  std::memset(&comment_, 0, sizeof(comment_));
  std::memset(&dsp_, 0, sizeof(dsp_));
  std::memset(&block_, 0, sizeof(block_));
}

OggDecoder::~OggDecoder() { Close(); }

bool OggDecoder::Open(ResourceHandle handle) {
  Close();
  if (!source_.Attach(std::move(handle), false)) return false;
  if (!ReadHeaders()) {
    GetLog().Print(kLogWarning, u"OggDecoder::Open : Ogg Vorbisのデータではありません\n");
    CloseStream();
    return false;
  }
  return true;
}

void OggDecoder::Rewind() {
  ogg_sync_clear(&sync_);
  ogg_sync_init(&sync_);
  eof_ = false;
  fileEnded_ = false;
  lastEos_ = false;
  if (streamReady_) {
    ogg_stream_clear(&stream_);
    streamReady_ = false;
  }
  // The synthesis starts afresh too: kept, it would overlap the last block of the pass before
  // with the first of the next, and every later pass would be longer and differ at its start.
  if (vorbisReady_) {
    vorbis_synthesis_restart(&dsp_);
    needPacket_ = true;
    pending_ = 0;
  }
  source_.handle.Seek(static_cast<int64_t>(source_.base), SEEK_SET);
  ReadPage();
}

int OggDecoder::ReadPage() {
  if (eof_) return -1;
  // Pages already in the sync buffer are taken before more bytes are read, and still after the
  // file has ended: otherwise the pages of the last read of a file would be lost, and a sound of
  // less than one read would be cut to its headers.
  int result;
  for (;;) {
    result = ogg_sync_pageout(&sync_, &page_);
    if (result == 1) break;
    if (result < 0) continue;  // bytes out of sync were skipped; look again
    if (fileEnded_) return 0;
    char* buffer = ogg_sync_buffer(&sync_, 4096);
    int64_t got = buffer ? source_.handle.Read(buffer, 4096) : 0;
    if (got < 0) got = 0;
    if (buffer) ogg_sync_wrote(&sync_, static_cast<long>(got));
    fileEnded_ = got == 0;
  }
  if (!streamReady_) {
    if (ogg_stream_init(&stream_, ogg_page_serialno(&page_)) == 0) streamReady_ = true;
  }
  // The page points into the sync buffer, which the next read may move: keep what is needed.
  lastEos_ = ogg_page_eos(&page_) != 0;
  int64_t granule = ogg_page_granulepos(&page_);
  if (granule >= 0) lastGranule_ = granule;
  if (streamReady_) ogg_stream_pagein(&stream_, &page_);
  return 1;
}

bool OggDecoder::NextPacket() {
  if (!streamReady_) {
    // Nothing was ever read (an empty entry): try once, then give up.
    if (ReadPage() != 1 || !streamReady_) return false;
  }
  for (;;) {
    int r = ogg_stream_packetout(&stream_, &packet_);
    if (r == 1) return true;
    if (r == 0) {
      if (lastEos_) {
        eof_ = true;
        return false;
      }
      if (ReadPage() != 1) {
        eof_ = true;
        return false;
      }
    }
    // A gap in the sequence: skip it and go on.
  }
}

bool OggDecoder::ReadHeaders() {
  Rewind();
  if (!NextPacket()) return false;
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  bool ok = vorbis_synthesis_headerin(&info_, &comment_, &packet_) >= 0;
  // The comment and the setup header must be taken too: synthesis over a stream whose setup
  // header is missing or damaged would run on an unfinished state.
  for (int i = 0; ok && i < 2; ++i) {
    ok = NextPacket() && vorbis_synthesis_headerin(&info_, &comment_, &packet_) >= 0;
  }
  vorbis_comment_clear(&comment_);
  if (ok && (info_.channels < 1 || info_.rate < 1)) ok = false;
  if (!ok || vorbis_synthesis_init(&dsp_, &info_) != 0) {
    vorbis_info_clear(&info_);
    return false;
  }
  if (vorbis_block_init(&dsp_, &block_) != 0) {
    vorbis_dsp_clear(&dsp_);
    vorbis_info_clear(&info_);
    return false;
  }
  vorbisReady_ = true;
  needPacket_ = true;
  pending_ = 0;
  return true;
}

int64_t OggDecoder::GetTotalSamples() {
  Rewind();
  lastGranule_ = 0;
  while (NextPacket()) {
  }
  int64_t total = lastGranule_;
  Rewind();
  return total;
}

bool OggDecoder::Decode(const void** data, uint32_t* bytes) {
  *data = nullptr;
  *bytes = 0;
  if (!vorbisReady_) return false;
  float** pcm = nullptr;
  int n;
  for (;;) {
    if (needPacket_) {
      if (!NextPacket()) return false;
      if (vorbis_synthesis(&block_, &packet_) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
      needPacket_ = false;
    }
    n = vorbis_synthesis_pcmout(&dsp_, &pcm);
    if (n > 0) break;
    needPacket_ = true;
  }
  const int channels = info_.channels;
  if (n > kOutputSamples / channels) n = kOutputSamples / channels;
  if (n <= 0) {
    // More channels than a chunk holds: nothing can be produced.
    vorbis_synthesis_read(&dsp_, vorbis_synthesis_pcmout(&dsp_, nullptr));
    return false;
  }
  for (int c = 0; c < channels; ++c) {
    const float* in = pcm[c];
    for (int j = 0; j < n; ++j) {
      // Clamped before the conversion, which a NaN or an infinity would make undefined.
      float x = in[j] * 32767.0f;
      int16_t v;
      if (!(x < 32768.0f)) {
        v = 32767;
      } else if (x < -32768.0f) {
        v = -32768;
      } else {
        v = static_cast<int16_t>(static_cast<int32_t>(x));
      }
      output_[j * channels + c] = v;
    }
  }
  pending_ = n;
  *data = output_;
  *bytes = static_cast<uint32_t>(channels * n * 2);
  return true;
}

void OggDecoder::Consume() {
  if (pending_ != 0) {
    vorbis_synthesis_read(&dsp_, pending_);
    pending_ = 0;
  }
}

void OggDecoder::CloseStream() {
  if (streamReady_) {
    ogg_stream_clear(&stream_);
    streamReady_ = false;
  }
  ogg_sync_clear(&sync_);
  ogg_sync_init(&sync_);
  eof_ = false;
  fileEnded_ = false;
  lastEos_ = false;
  source_.Close();
}

void OggDecoder::Close() {
  if (vorbisReady_) {
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_info_clear(&info_);
    vorbisReady_ = false;
  }
  pending_ = 0;
  needPacket_ = true;
  CloseStream();
}
