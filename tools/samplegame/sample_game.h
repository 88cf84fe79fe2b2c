// The sample game under construction: the folder it is written into and the gvxx.cfg that every
// part adds its sections to. Each part of the game has its own Add... function in its own file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/bmp_builder.h"
#include "support/config_builder.h"

struct SampleGame {
  std::string folder;                   // native path, without a trailing '/'
  testing_support::ConfigBuilder config;  // written as gvxx.cfg once every part has added to it

  // Writes a file of the game (relative name, '/' separated); folders on the way are made.
  bool WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  bool WriteFile(const std::string& relative, std::string_view bytes) const;
};

struct Rgb {
  uint8_t red, green, blue;
};
// A bottom-up 24-bit BMP strip of width x frameHeight frames: frame i (from the top) is filled
// with colours[i]; one colour gives a plain picture.
std::string StripBmp(int width, int frameHeight, const std::vector<Rgb>& colours);

// A strip of 32-bit pixels, alpha kept: frame i (from the top) is filled with colours[i].
std::vector<uint8_t> StripBmp32(int width, int frameHeight, const std::vector<uint32_t>& colours);
// A control's rectangle in a screen's hit table and the id it carries.
using HitBox = testing_support::HitRect;
// An 8-bit hit-table picture with a grey palette: each box holds its id, the rest 255 (nothing).
std::vector<uint8_t> HitTableBmp(int width, int height, const std::vector<HitBox>& boxes);
// The value "picture, frames, x, y" of a screen's picture key.
std::u16string SpriteValue(const std::string& picture, int frames, int x, int y);

// gvxx.ini and the sections of gvxx.cfg that the start-up, the log and the system parameters read.
bool AddStartupAndSettings(SampleGame& game);
// Graphics archives of each index version, an alias, and a loose folder overriding one entry.
bool AddGraphicsArchives(SampleGame& game);
// gvxx.dat: the labels "boot", "title" and "demo" (the prologue, which the title's start item
// begins and which also follows when no title opens), messages with a speaker, a choice, the card
// choice of "cards", variables.
bool AddStory(SampleGame& game);
namespace testing_support {
class ScriptBuilder;
}
// The label "commands" of gvxx.dat: each script command once, then the end.
void AddCommandScene(testing_support::ScriptBuilder& s);
// The label "subcommands": a transition and a few system sub-commands.
void AddSubCommandScene(testing_support::ScriptBuilder& s);
// Backgrounds, an event picture with its thumbnail mask and a button layer's pictures and settings.
bool AddScenePictures(SampleGame& game);
// The message window's pictures and its "message window" layout.
bool AddWindows(SampleGame& game);
// The game menu, the information window (on the story's "#day" and "#time") and the level meter.
bool AddMenuWindows(SampleGame& game);
// Character 1's standing pictures with a blinking face, bu.lst and an anm animation.
bool AddStandingPictures(SampleGame& game);
// The clothes of character 1's wear 01 at level 0 and level 1 (0xRRGGBB), which the prologue
// shows at kSampleBustupX, the top of the picture at the top of the game.
inline constexpr uint32_t kWearOneColour = 0x3050A0, kWearOneUndressed = 0xC0A0E0;
inline constexpr int kSampleBustupX = 540;
// The dress screen and the free-sight screen with their zoom control, in sections "dress screen",
// "free-sight screen" and "bu viewer".
bool AddDressScreens(SampleGame& game);
// Where their controls are, for the tests that click them.
struct SampleDressLayout {
  int characterX, characterY;   // character 1's button
  int levelX, levelY;           // level button 2 of a costume
  int backX, backY;             // the back button
  int hipX, hipY;               // the zoom control's hip button
  int okX, okY;                 // the free-sight screen's ok
};
const SampleDressLayout& SampleDressPlaces();
// Music in a bgm archive, an effect and the system sounds in the se folder, a voice and a
// background voice in the voice folder, all Ogg Vorbis; the voice table of "config screen".
bool AddSounds(SampleGame& game);
// The opening movie "op" (160 x 120, full screen, with sound) and the movie layer "mv_clock"
// (120 x 90, in movie.gva), each of kSampleMovieFrames frames at 10 a second; frame i is
// testing_support::FrameColour(i) above a blue band along the bottom.
constexpr int kSampleMovieFrames = 8;
bool AddMovies(SampleGame& game);
// The label "movies": the movie layer at (40, 30), a wait until it has played, a message, a
// missing full-screen movie, and back to the title.
void AddMovieScene(testing_support::ScriptBuilder& s);
// The system buttons on the message window: settings key, picture name and place in the game.
struct SampleButton {
  const char16_t* key;
  std::string picture;
  int x, y;
};
const std::vector<SampleButton>& SampleButtons();
// Their pictures, masks and section "system button".
bool AddSystemButtons(SampleGame& game);
// The config screen's pictures, its hit table and section "config screen".
bool AddConfigScreen(SampleGame& game);
// The backlog's scroll bar, buttons and voice marks and section "log screen".
bool AddBackLogScreen(SampleGame& game);
// The status screen's page, its hit table, the mode and navigation buttons and items shown by
// the story's variables, in section "status screen".
bool AddStatusScreen(SampleGame& game);
// The save and load screens' pictures, their hit table, sections "data screen" and "slot viewer".
bool AddDataScreen(SampleGame& game);
struct SamplePoint {
  int x, y;
};
// The middle of each slot of a page, by position.
const std::vector<SamplePoint>& SampleSlotPlaces();
// The middle of a button of the data screen by its hit id (page, sort, mode and navigation).
SamplePoint SampleDataScreenButton(int id);
// The middle of the confirmation panel's ok or cancel button.
SamplePoint SampleConfirmButton(bool ok);
// The choice window's item strip, its mask and section "select window".
bool AddChoiceWindow(SampleGame& game);
// The title screen's items: hit-table value, settings key, picture name, place in the game and
// the colours of the normal and the lit look (0xAARRGGBB).
constexpr int kSampleTitleItemWidth = 240, kSampleTitleItemHeight = 48;
struct SampleTitleItem {
  int id;
  const char16_t* key;
  std::string picture;
  int x, y;
  uint32_t normal, lit;
};
const std::vector<SampleTitleItem>& SampleTitleItems();
// The title's base picture, item strips, hit table and section "title phase" (the title music
// itself is one of the sounds).
bool AddTitle(SampleGame& game);
// The card choice's cards: picture, value, symbol (0 sun, 1 moon, 2 star), the symbol's colour
// (0xAARRGGBB) and where the card lies in the game while it is offered.
constexpr int kSampleCardWidth = 120, kSampleCardHeight = 180;
constexpr uint32_t kSampleCardFace = 0xFF283048u, kSampleCardLitFace = 0xFF405080u;
struct SampleCard {
  std::string picture;
  int value, symbol;
  uint32_t colour;
  int x, y;
};
const std::vector<SampleCard>& SampleCards();
// Where the chosen card moves to, and its "ok" and "cancel" buttons beside it.
constexpr int kSampleChosenCardX = 200, kSampleChosenCardY = 120;
constexpr int kSampleCardButtonX = 420, kSampleOkY = 160, kSampleCancelY = 240;
constexpr int kSampleCardButtonWidth = 200, kSampleCardButtonHeight = 56;
// The middle of the "ok" or the "cancel" button.
SamplePoint SampleCardButton(bool ok);
// The cards' and the buttons' pictures and section "target select".
bool AddCardChoice(SampleGame& game);
// The label "cards": register 2 offers the three cards, the "target" sub-command lets the player
// choose, and the story says which card was chosen before it goes on to "end".
void AddCardScene(testing_support::ScriptBuilder& s);
// The museum: the mode buttons along the top, the return button at the bottom right, two music
// tracks ("bgm01", "title") with play, stop, next and previous below one another, a CG page and a
// scene page of one thumbnail each (cg.dat: the meeting over the room; scene.dat: "replay01"),
// a character page, and the viewers' sections.
bool AddMuseum(SampleGame& game);
// The labels "museum", which enters it, and "replay01", the scene it replays.
void AddMuseumScene(testing_support::ScriptBuilder& s);
constexpr int kSampleMuseumButtonWidth = 120, kSampleMuseumButtonHeight = 40;
// The base and the track buttons' normal and current look (0xAARRGGBB).
constexpr uint32_t kSampleMuseumBase = 0xFF181828, kSampleMuseumTrack = 0xFF305070, kSampleMuseumTrackPlaying = 0xFF60C0F0;
struct SampleMuseumButton {
  int x, y;  // the top left corner
};
SampleMuseumButton SampleMuseumModeButton(int subPhase);
SampleMuseumButton SampleMuseumReturnButton();
SampleMuseumButton SampleMuseumTrackButton(int i);
// Play; stop, next and previous follow it downwards, 60 pixels apart.
SampleMuseumButton SampleMuseumPlayButton();
// The one thumbnail of the CG and the scene page, 120 x 90.
SampleMuseumButton SampleMuseumThumbnail();
