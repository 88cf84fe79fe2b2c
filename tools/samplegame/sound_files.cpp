// The sample game's sounds, generated and encoded as Ogg Vorbis, under the names the story's
// command scene and the title play: two short music loops in a bgm archive, a sound effect and
// the system sounds ("done", "cancel", "check") in a loose se folder, and a character's voice
// and background voice in a loose voice folder, with the character in the voice table of
// "config screen".
#include <cmath>
#include <string>
#include <vector>

#include "support/gva_builder.h"
#include "support/ogg_builder.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr double kPi = 3.14159265358979;

// Notes of equal length with a short attack and release, so that the loop joins cleanly.
std::vector<float> Melody(int rate, const std::vector<double>& notes, double noteSeconds) {
  const uint32_t perNote = static_cast<uint32_t>(noteSeconds * rate);
  std::vector<float> out(2 * perNote * notes.size());
  for (std::size_t n = 0; n < notes.size(); ++n) {
    for (uint32_t j = 0; j < perNote; ++j) {
      double t = static_cast<double>(j) / rate;
      double envelope = std::min(1.0, std::min(j / (0.01 * rate), (perNote - j) / (0.05 * rate)));
      double v = 0.25 * envelope * (std::sin(2 * kPi * notes[n] * t) + 0.3 * std::sin(4 * kPi * notes[n] * t));
      std::size_t i = 2 * (n * perNote + j);
      out[i] = static_cast<float>(v);
      out[i + 1] = static_cast<float>(v * 0.8);
    }
  }
  return out;
}

// A tone gliding from one pitch to another, faded in and out.
std::vector<float> Glide(int channels, int rate, double seconds, double from, double to, double amplitude) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::vector<float> out(static_cast<std::size_t>(frames) * channels);
  double phase = 0;
  for (uint32_t j = 0; j < frames; ++j) {
    double k = static_cast<double>(j) / frames;
    phase += 2 * kPi * (from + (to - from) * k) / rate;
    double envelope = std::sin(kPi * k);
    for (int c = 0; c < channels; ++c) {
      out[static_cast<std::size_t>(j) * channels + c] = static_cast<float>(amplitude * envelope * std::sin(phase));
    }
  }
  return out;
}

std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

bool AddSounds(SampleGame& game) {
  using testing_support::EncodeOggVorbis;
  auto music = EncodeOggVorbis(2, 44100, Melody(44100, {262, 330, 392, 523, 392, 330, 294, 247}, 0.5), 0.2f);
  // The title's music: a slower, lower phrase.
  auto title = EncodeOggVorbis(2, 44100, Melody(44100, {196, 247, 294, 247, 220, 262, 196, 147}, 0.6), 0.2f);
  auto effect = EncodeOggVorbis(1, 22050, Glide(1, 22050, 0.4, 900, 300, 0.6));
  auto done = EncodeOggVorbis(1, 22050, Glide(1, 22050, 0.12, 660, 990, 0.5));
  auto cancel = EncodeOggVorbis(1, 22050, Glide(1, 22050, 0.15, 500, 330, 0.5));
  auto check = EncodeOggVorbis(1, 22050, Glide(1, 22050, 0.05, 1200, 1200, 0.4));
  // A voice: a murmur whose pitch rises and falls like a short phrase; the background voice a
  // slow, quiet breath that loops.
  auto voice = EncodeOggVorbis(1, 22050, Glide(1, 22050, 1.2, 180, 260, 0.5));
  auto bgv = EncodeOggVorbis(1, 22050, Glide(1, 22050, 2.0, 120, 140, 0.2));
  if (music.empty() || title.empty() || effect.empty() || done.empty() || cancel.empty() || check.empty() || voice.empty() ||
      bgv.empty()) {
    return false;
  }
  auto archive = testing_support::BuildArchive(3, {{"bgm01.ogg", AsString(music), {}}, {"title.ogg", AsString(title), {}}});
  if (archive.empty()) return false;
  // The character "ka" of the voices: voices of characters outside the table would never start
  // (no "voice ex mask").
  game.config.Section(u"config screen").Key(u"voice01", u"ka").Key(u"voice01 mask", u"0x1");
  return game.WriteFile("bgm.gva", archive) && game.WriteFile("se/se01.ogg", effect) &&
         game.WriteFile("se/system/done.ogg", done) && game.WriteFile("se/system/cancel.ogg", cancel) &&
         game.WriteFile("se/system/check.ogg", check) && game.WriteFile("voice/ka0001.ogg", voice) &&
         game.WriteFile("voice/ka_bgv01.ogg", bgv);
}
