// Ogg Vorbis fixtures: sounds encoded in the test with libvorbisenc, so that the decoder, the
// tracks and the players run on real streams of a known length.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// Encodes interleaved samples in -1..1 as one Ogg Vorbis stream (quality -0.1..1).
std::vector<uint8_t> EncodeOggVorbis(int channels, int rate, const std::vector<float>& samples,
                                     float quality = 0.1f, uint32_t serial = 1234);
// A sine of that frequency and amplitude, frames long, the same on every channel.
std::vector<float> SineWave(int channels, int rate, uint32_t frames, double hz, double amplitude = 0.5);
// Encoded sine of the given length in seconds.
std::vector<uint8_t> OggTone(int channels, int rate, double seconds, double hz = 440.0, double amplitude = 0.5);

}  // namespace testing_support
