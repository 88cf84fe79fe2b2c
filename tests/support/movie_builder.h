// Movie fixtures: small AVI files encoded in the test with libavformat (MPEG-4 part 2 video,
// 16-bit PCM sound), so that the media service and the movie layers run on real files whose
// frames and sound are known.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

struct MovieRgb {
  uint8_t red = 0, green = 0, blue = 0;
};

struct MovieFixture {
  int width = 64;   // even
  int height = 48;  // even
  int fps = 10;
  int frames = 4;
  // The colour of pixel (x, y), counted from the top left, in frame i.
  std::function<MovieRgb(int frame, int x, int y)> pixel;
  // Sound: interleaved 16-bit samples at that rate and channel count; none when empty.
  int soundRate = 22050;
  int soundChannels = 1;
  std::vector<int16_t> sound;
};

// The AVI file's bytes, or empty when the encoders are missing.
std::vector<uint8_t> EncodeMovie(const MovieFixture& fixture);

// A colour for frame i of a movie that tests can tell apart after lossy coding: red counts the
// frame, green and blue are fixed.
MovieRgb FrameColour(int frame);
// The frame whose FrameColour is nearest to the pixel, or -1 when none is within a few steps.
int FrameOfColour(uint8_t red, uint8_t green, uint8_t blue);

// Frames of FrameColour with a blue bottom band (so that a picture upside down shows), and
// optionally a tone of that many seconds.
MovieFixture CountingMovie(int width, int height, int fps, int frames, double toneSeconds = 0);

}  // namespace testing_support
