// Fuzzes the Ogg Vorbis reader: the input is a sound file; it is opened, measured, decoded to
// the end twice (the second pass after a rewind, as a loop does) and loaded as a static track.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game_folder.h"
#include "platform/files/files.h"
#include "platform/sound/capture/capture_sound.h"
#include "sound/audio_track_static.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_device.h"

namespace {

platform::sound::CaptureSoundSystem capture;

void Setup() {
  if (!fuzzing::EnterGameFolder()) return;
  capture.recording = false;
  platform::sound::SetSoundSystem(&capture);
  GetSoundDevice().Create(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  FILE* f = std::fopen("input.ogg", "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  auto file = platform::files::ReadFile::Open(u"input.ogg");
  if (!file) return 0;
  ResourceHandle handle(file, 0, file->Size());

  OggDecoder decoder;
  if (decoder.Open(handle)) {
    decoder.GetTotalSamples();
    for (int pass = 0; pass < 2; ++pass) {
      decoder.SetNeedPacket();
      decoder.Rewind();
      const void* pcm;
      uint32_t bytes;
      while (decoder.Decode(&pcm, &bytes)) decoder.Consume();
    }
    decoder.Close();
  }
  CAudioTrackStatic_OGG track;
  track.Load(handle);
  return 0;
}
