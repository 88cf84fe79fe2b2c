// The Ogg Vorbis decoder: chunk sizes, the length pass, rewinding, the end-of-stream page inside
// an archive entry, and damaged streams.
#include <gtest/gtest.h>

#include <cstring>

#include "diagnostics/log_file.h"
#include "sound/ogg_decoder.h"
#include "sound_fixture.h"

namespace {

using testing_support::EncodeOggVorbis;
using testing_support::OggTone;
using testing_support::SineWave;

struct Decoded {
  std::vector<int16_t> samples;
  std::vector<uint32_t> chunkBytes;
};

// Each chunk is copied before Consume, because the pointer from Decode refers to the decoder's own
// data. Decode reports bytes, so half of that is the number of 16-bit samples.
Decoded DecodeAll(OggDecoder& d) {
  Decoded out;
  const void* data;
  uint32_t bytes;
  while (d.Decode(&data, &bytes)) {
    const int16_t* s = static_cast<const int16_t*>(data);
    out.samples.insert(out.samples.end(), s, s + bytes / 2);
    out.chunkBytes.push_back(bytes);
    d.Consume();
  }
  return out;
}

struct DecoderTest : SoundTest {
  // Every call stores its stream under the same name, so a test works with one loose file at a
  // time.
  ResourceHandle Loose(const std::vector<uint8_t>& bytes) {
    Put("se", "x", bytes);
    return Handle(kResourceSe, u"x");
  }
};

TEST_F(DecoderTest, ChunksHoldAtMost4096SamplesAndTheLengthIsTheGranulePosition) {
  struct Case {
    int channels, rate;
    uint32_t frames;
    // The limit of 8192 bytes is 4096 samples over all channels together: 4096 frames in mono but
    // only 2048 in stereo.
    uint32_t maxChunk;
  } cases[] = {{1, 22050, 30000, 8192}, {2, 44100, 50000, 8192}};
  for (const Case& c : cases) {
    OggDecoder d;
    ASSERT_TRUE(d.Open(Loose(EncodeOggVorbis(c.channels, c.rate, SineWave(c.channels, c.rate, c.frames, 300)))));
    EXPECT_EQ(d.Channels(), c.channels);
    EXPECT_EQ(d.Rate(), c.rate);
    // The length counts frames, so the stereo case gives 50000 here and 100000 samples below.
    // Asking before decoding also checks that the length pass returns to the start of the stream.
    EXPECT_EQ(d.GetTotalSamples(), static_cast<int64_t>(c.frames));
    Decoded all = DecodeAll(d);
    EXPECT_EQ(all.samples.size(), static_cast<std::size_t>(c.frames) * c.channels);
    for (uint32_t b : all.chunkBytes) {
      EXPECT_LE(b, c.maxChunk);
      EXPECT_EQ(b % (2 * c.channels), 0u);
    }
  }
}

TEST_F(DecoderTest, RewindAfterTheEndGivesTheSameChunks) {
  OggDecoder d;
  ASSERT_TRUE(d.Open(Loose(OggTone(2, 44100, 0.5))));
  d.GetTotalSamples();
  Decoded first = DecodeAll(d);
  d.Rewind();
  Decoded second = DecodeAll(d);
  ASSERT_GT(first.samples.size(), 20000u);
  // The synthesis state carries over between passes, so the second pass starts with the overlap
  // of the last block; past it the stream is the same again.
  const std::size_t mid = first.samples.size() / 2;
  bool aligned = false;
  // Tries shifts of up to 8192 samples, in steps of two so that left is compared with left. A run
  // of 2000 equal samples from the middle counts as the same stream.
  for (std::size_t k = 0; k <= 8192 && !aligned; k += 2) {
    // Keeps the comparison inside the second pass, which may be shorter than the shift requires.
    if (mid + k + 2000 > second.samples.size()) break;
    aligned = std::equal(first.samples.begin() + mid, first.samples.begin() + mid + 2000, second.samples.begin() + mid + k);
  }
  EXPECT_TRUE(aligned);
}

TEST_F(DecoderTest, FullScaleSamplesAreClampedToSixteenBits) {
  std::vector<float> square(2 * 8000);
  // The amplitude of 1.5 lies beyond full scale: scaled to 16 bits it is about 49150, which would
  // wrap to a negative number if it were not clamped. Each level lasts 200 interleaved samples, or
  // 100 frames.
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = ((i / 200) & 1) ? 1.5f : -1.5f;
  OggDecoder d;
  ASSERT_TRUE(d.Open(Loose(EncodeOggVorbis(2, 44100, square, 0.5f))));
  Decoded all = DecodeAll(d);
  bool sawMax = false, sawMin = false;
  for (int16_t s : all.samples) {
    sawMax |= s == 32767;
    sawMin |= s == -32768;
  }
  EXPECT_TRUE(sawMax);
  EXPECT_TRUE(sawMin);
}

TEST_F(DecoderTest, ReadingStopsAtTheEndOfStreamPageOfAnEntry) {
  std::vector<uint8_t> bytes = EncodeOggVorbis(1, 22050, SineWave(1, 22050, 10000, 500));
  std::vector<uint8_t> withTail = bytes;
  // Another stream right behind it, as the next entry of an archive would be.
  std::vector<uint8_t> other = EncodeOggVorbis(1, 22050, SineWave(1, 22050, 20000, 700), 0.1f, 99);
  withTail.insert(withTail.end(), other.begin(), other.end());
  OggDecoder d;
  ASSERT_TRUE(d.Open(Loose(withTail)));
  // Both the length pass and decoding must stop at 10000; running on into the second stream would
  // bring in its 20000 frames.
  EXPECT_EQ(d.GetTotalSamples(), 10000);
  EXPECT_EQ(DecodeAll(d).samples.size(), 10000u);
}

TEST_F(DecoderTest, WhatIsNotVorbisIsRefused) {
  std::vector<uint8_t> good = OggTone(1, 22050, 0.3);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      std::vector<uint8_t>(5000, 0x41),
      std::vector<uint8_t>(good.begin(), good.begin() + 40),  // cut inside the first header
      std::vector<uint8_t>(good.begin(), good.begin() + 200),  // setup header missing
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    GetLog().Open(u"sound.log");
    // The level is lowered so that the warning gets written, then put back to critical after the
    // log is closed and before it is read.
    GetLog().SetLevel(kLogWarning);
    OggDecoder d;
    EXPECT_FALSE(d.Open(Loose(bad[i]))) << i;
    GetLog().Close();
    GetLog().SetLevel(kLogCritical);
    EXPECT_NE(ReadLog("sound.log").find(u"OggDecoder::Open : Ogg Vorbisのデータではありません\n"), std::u16string::npos) << i;
    const void* data;
    uint32_t bytes;
    // A decoder whose Open failed must report no data, so a caller that goes on decoding simply
    // ends.
    EXPECT_FALSE(d.Decode(&data, &bytes));
  }
  OggDecoder d;
  EXPECT_FALSE(d.Open(ResourceHandle()));
}

TEST_F(DecoderTest, DamagedStreamsEndWithoutCrashOrEndlessLoop) {
  std::vector<uint8_t> good = OggTone(2, 44100, 4.0);
  // Truncated: the length is the last complete page, and decoding ends where the bytes end.
  {
    std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() * 2 / 3);
    OggDecoder d;
    ASSERT_TRUE(d.Open(Loose(cut)));
    int64_t total = d.GetTotalSamples();
    EXPECT_GT(total, 0);
    EXPECT_LT(total, 4 * 44100);
    // Frames behind the last complete page may still decode although the length does not count
    // them. The bound allows 4096 such frames, times two channels.
    EXPECT_LE(DecodeAll(d).samples.size(), static_cast<std::size_t>(total + 4096) * 2);
  }
  // Bytes flipped all over the audio pages.
  uint32_t seed = 7;
  for (int round = 0; round < 20; ++round) {
    std::vector<uint8_t> damaged = good;
    for (int k = 0; k < 30; ++k) {
      // A fixed seed and wrapping 32-bit arithmetic give the same damage on every run, so a
      // failure can be repeated.
      seed = seed * 1103515245u + 12345u;
      // Offsets start at 4000, which leaves the beginning of the stream with its headers alone,
      // and the remainder keeps them below the size.
      std::size_t at = 4000 + (seed >> 8) % (damaged.size() - 4000);
      damaged[at] ^= static_cast<uint8_t>(seed >> 3);
    }
    OggDecoder d;
    // Refusing a damaged stream is a valid outcome. For the others nothing is checked about the
    // samples; the test passes when both calls return.
    if (!d.Open(Loose(damaged))) continue;
    d.GetTotalSamples();
    DecodeAll(d);
  }
}

}  // namespace
