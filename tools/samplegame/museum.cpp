// The sample game's museum: its sections, the mode and return buttons, the music player with two
// tracks, a CG page with one group, a scene page with one scene and a character page, each
// sub-phase with its hit table; cg.dat and scene.dat; and the viewers' own sections.
#include <string>
#include <vector>

#include "support/bmp_builder.h"
#include "support/script_builder.h"
#include "support/gallery_builder.h"
#include "tools/samplegame/museum_viewers.h"
#include "tools/samplegame/sample_game.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

// A strip of frames of one size, frame i (from the top) in colours[i], with a light border.
std::vector<uint8_t> Buttons(int w, int h, const std::vector<uint32_t>& colours) {
  std::vector<uint32_t> pixels;
  const int frames = static_cast<int>(colours.size());
  for (int y = h * frames - 1; y >= 0; --y) {
    const int inY = y % h;
    for (int x = 0; x < w; ++x) {
      const bool edge = x == 0 || x == w - 1 || inY == 0 || inY == h - 1;
      pixels.push_back(edge ? 0xFFE0E0E0u : colours[static_cast<std::size_t>(y / h)]);
    }
  }
  return testing_support::MakeBmp32(w, h * frames, pixels);
}

// Digit cells 0 to 9 and the separator, 12 x 16 each: a bar whose length grows with the digit.
std::vector<uint8_t> Digits() {
  constexpr int w = 12, h = 16, cells = 11;
  std::vector<uint32_t> pixels;
  for (int y = h * cells - 1; y >= 0; --y) {
    const int cell = y / h, inY = y % h;
    for (int x = 0; x < w; ++x) {
      const bool lit = cell == 10 ? (inY == h / 2) : (inY >= h - 1 - cell && x > 1 && x < w - 2);
      pixels.push_back(lit ? 0xFFF0F0F0u : 0x00000000u);
    }
  }
  return testing_support::MakeBmp32(w, h * cells, pixels);
}

using testing_support::HitRect;

// The controls every sub-phase shares: the mode buttons and the return button.
std::vector<HitRect> CommonHits() {
  std::vector<HitRect> hits;
  for (int i = 0; i < 4; ++i) {
    const SampleMuseumButton b = SampleMuseumModeButton(i);
    hits.push_back({b.x, b.y, kSampleMuseumButtonWidth, kSampleMuseumButtonHeight, static_cast<uint8_t>(107 + i)});
  }
  const SampleMuseumButton r = SampleMuseumReturnButton();
  hits.push_back({r.x, r.y, kSampleMuseumButtonWidth, kSampleMuseumButtonHeight, 125});
  return hits;
}

}  // namespace

SampleMuseumButton SampleMuseumModeButton(int i) { return {20 + 130 * i, 20}; }
SampleMuseumButton SampleMuseumReturnButton() { return {660, 540}; }
SampleMuseumButton SampleMuseumTrackButton(int i) { return {100, 120 + 60 * i}; }
SampleMuseumButton SampleMuseumPlayButton() { return {400, 120}; }
SampleMuseumButton SampleMuseumThumbnail() { return {100, 120}; }

bool AddMuseum(SampleGame& game) {
  const int bw = kSampleMuseumButtonWidth, bh = kSampleMuseumButtonHeight;
  bool ok = game.WriteFile("graphics/system/mu_base.bmp",
                           testing_support::MakeBmp32(kWidth, kHeight, kSampleMuseumBase)) &&
            game.WriteFile("graphics/system/mu_mode.bmp", Buttons(bw, bh, {0xFF404060, 0xFF6060A0, 0xFF8080E0})) &&
            game.WriteFile("graphics/system/mu_return.bmp", Buttons(bw, bh, {0xFF604040, 0xFFA06060})) &&
            game.WriteFile("graphics/system/mu_track.bmp",
                           Buttons(bw, bh, {kSampleMuseumTrack, 0xFF4080A0, kSampleMuseumTrackPlaying})) &&
            game.WriteFile("graphics/system/mu_control.bmp", Buttons(bw, bh, {0xFF305030, 0xFF50A050, 0xFF70E070})) &&
            game.WriteFile("graphics/system/mu_volume.bmp", testing_support::MakeBmp32(300, 20, 0xFFC0C040)) &&
            game.WriteFile("graphics/system/mu_small.bmp", Buttons(30, 20, {0xFF505050, 0xFF909090})) &&
            game.WriteFile("graphics/system/mu_page.bmp", Buttons(40, 30, {0xFF404040, 0xFF707070, 0xFFA0A0A0})) &&
            game.WriteFile("graphics/system/mu_digits.bmp", Digits()) &&
            game.WriteFile("graphics/system/mu_thumb_base.bmp", testing_support::MakeBmp32(128, 98, 0xFF303030)) &&
            game.WriteFile("graphics/system/mu_chara.bmp", Buttons(bw, bh, {0xFF806040, 0xFFC09060}));

  auto& museum = game.config.Section(u"museum phase");
  museum.Key(u"base", u"mu_base");
  for (int i = 0; i < 4; ++i) {
    const SampleMuseumButton b = SampleMuseumModeButton(i);
    museum.Key(u"mode" + Wide(std::to_string(i)), SpriteValue("mu_mode", 3, b.x, b.y));
  }
  const SampleMuseumButton r = SampleMuseumReturnButton();
  museum.Key(u"return to title", SpriteValue("mu_return", 2, r.x, r.y));

  // The music player: two tracks, play, stop, next and previous, and the volume bar.
  std::vector<HitRect> hits = CommonHits();
  auto& bgm = game.config.Section(u"museum phase - bgm");
  const char* tracks[] = {"bgm01", "title"};
  for (int i = 0; i < 2; ++i) {
    const SampleMuseumButton t = SampleMuseumTrackButton(i);
    const std::u16string key = u"track0" + Wide(std::to_string(i + 1));
    bgm.Key(key, SpriteValue("mu_track", 3, t.x, t.y)).Key(key + u" name", Wide(tracks[i]));
    hits.push_back({t.x, t.y, bw, bh, static_cast<uint8_t>(i)});
  }
  const char16_t* controls[] = {u"play icon", u"stop icon", u"next icon", u"prev icon"};
  for (int i = 0; i < 4; ++i) {
    const int x = SampleMuseumPlayButton().x, y = SampleMuseumPlayButton().y + 60 * i;
    bgm.Key(controls[i], SpriteValue("mu_control", 3, x, y));
    hits.push_back({x, y, bw, bh, static_cast<uint8_t>(64 + i)});
  }
  bgm.Key(u"volume", SpriteValue("mu_volume", 1, 100, 420))
      .Key(u"min button", SpriteValue("mu_small", 2, 60, 420))
      .Key(u"max button", SpriteValue("mu_small", 2, 410, 420))
      .Key(u"hit table", u"mu_hit_bgm");
  hits.push_back({60, 420, 30, 20, 69});
  hits.push_back({410, 420, 30, 20, 68});
  hits.push_back({100, 420, 300, 20, 70});
  ok = ok && game.WriteFile("graphics/system/mu_hit_bgm.bmp", HitTableBmp(kWidth, kHeight, hits));

  // A CG page and a scene page, one thumbnail each, rendered into the cache folder.
  const SampleMuseumButton thumb = SampleMuseumThumbnail();
  for (const bool cg : {true, false}) {
    auto& page = game.config.Section(cg ? u"museum phase - cg" : u"museum phase - scene");
    const std::string table = cg ? "mu_hit_cg" : "mu_hit_scene";
    page.Key(u"hit table", Wide(table))
        .Key(u"page icon0", SpriteValue("mu_page", 3, 100, 500))
        .Key(u"percent number", SpriteValue("mu_digits", 11, 700, 80))
        .Key(u"percent number space", u"-14")
        .Key(u"thumb0 pos", Wide(std::to_string(thumb.x) + ", " + std::to_string(thumb.y)))
        .Key(u"thumb base", SpriteValue("mu_thumb_base", 1, 0, 0))
        .Key(u"thumb base pos", u"-4, -4")
        .Key(u"thumbnail name", cg ? u"mu_cg%02d" : u"mu_scene%02d");
    if (cg) page.Key(u"thumb number", SpriteValue("mu_digits", 11, 96, 4)).Key(u"thumb number space", u"-14");
    std::vector<HitRect> pageHits = CommonHits();
    pageHits.push_back({thumb.x, thumb.y, 120, 90, 0});
    pageHits.push_back({100, 500, 40, 30, 64});
    ok = ok && game.WriteFile("graphics/system/" + table + ".bmp", HitTableBmp(kWidth, kHeight, pageHits));
  }
  // The group's one CG is the meeting over the room; the scene is the replay of "replay01".
  ok = ok && game.WriteFile("cg.dat", testing_support::BuildCgDat({{{{0, {0, 1}, {}}}}}, {u"bg_room", u"ev_meeting"}));
  ok = ok && game.WriteFile("scene.dat", std::string_view("0,0,replay01,bg_street,ev_meeting\r\n"));

  // One character, who opens the standing-picture viewer.
  auto& bu = game.config.Section(u"museum phase - bu");
  bu.Key(u"hit table", u"mu_hit_bu").Key(u"target0", SpriteValue("mu_chara", 2, 100, 120)).Key(u"target0 no", u"0");
  std::vector<HitRect> buHits = CommonHits();
  buHits.push_back({100, 120, bw, bh, 0});
  ok = ok && game.WriteFile("graphics/system/mu_hit_bu.bmp", HitTableBmp(kWidth, kHeight, buHits));
  return ok && AddMuseumViewers(game);
}

void AddMuseumScene(testing_support::ScriptBuilder& s) {
  s.Label(u"museum");
  s.Command(55, {s.String(u"museum")});
  s.Plain(0);  // a museum that cannot open: back to the title

  // The scene the museum replays; played through, it only marks itself seen.
  s.Label(u"replay01");
  s.WithOperand(54, s.LabelIndex(u"replay01"));
  s.Command(30, {s.String(u"bg_street"), 1});
  s.Command(39, {0, 0});
  s.Message(u"これは回想シーンです。", u"案内人");
  s.WithOperand(54, -1);  // the end of a replay
  s.Plain(0);
}
