// Ogg Vorbis to interleaved 16-bit PCM in chunks of at most 4096 samples, read from a resource
// handle positioned at the start of the entry. Reading stops at the end-of-stream page or at the
// end of the entry, so a sound in an archive reads like a loose file.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>

#include "sound/audio_source.h"

class OggDecoder {
 public:
  static constexpr int kOutputSamples = 4096;

  OggDecoder();
  ~OggDecoder();
  OggDecoder(const OggDecoder&) = delete;
  OggDecoder& operator=(const OggDecoder&) = delete;

  // Clears any previous state, reads the handle from its current position (not owned) and reads
  // the three headers; false for an invalid handle or headers that are not Vorbis.
  bool Open(ResourceHandle handle);
  // Back to the start of the entry with the synthesis restarted, so that every pass decodes the
  // same samples.
  void Rewind();
  // 1 when a page was taken; <= 0 otherwise, -1 at once after the end.
  int ReadPage();
  bool NextPacket();
  // Sample frames of one pass: the granule position of the last page (0 when it is unusable).
  int64_t GetTotalSamples();
  // The next chunk; false at the end. The data stays valid until Consume or the next Decode.
  bool Decode(const void** data, uint32_t* bytes);
  void Consume();
  void CloseStream();
  void Close();

  int Channels() const { return vorbisReady_ ? info_.channels : 0; }
  long Rate() const { return vorbisReady_ ? info_.rate : 0; }
  void SetNeedPacket() { needPacket_ = true; }

 private:
  bool ReadHeaders();

  ogg_sync_state sync_;
  ogg_stream_state stream_;
  ogg_page page_;
  ogg_packet packet_;
  bool eof_ = false;
  bool streamReady_ = false;
  bool fileEnded_ = false;
  bool lastEos_ = false;
  int64_t lastGranule_ = 0;
  AudioSource source_;
  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  int16_t output_[kOutputSamples];
  bool vorbisReady_ = false;
  bool needPacket_ = true;
  int pending_ = 0;
};
