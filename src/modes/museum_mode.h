// CMuseumMode, the extras screen: four sub-phases chosen by mode buttons (the music player, the
// CG pages, the scene pages and the character selection of the standing-picture viewer) and a
// button back to the title, laid out by section "museum phase" and one section per sub-phase.
//
// How the core drives it: Open on entry; Update every frame while no system screen is open;
// Decide on a confirm click (true: leave for the title); ScrollBack, ScrollForward and
// ToggleViewerOption while a viewer is open (PlayFlags bit 3); ResumeAfterReplay when a scene
// replay started here has ended.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/dib.h"
#include "modes/bu_view_window.h"
#include "modes/cg_view_window.h"
#include "modes/extra_system_mode.h"
#include "ui/screens/slider_bar.h"

class ConfigSection;

class CMuseumMode : public IExtraSystemMode {
 public:
  enum SubPhase : int32_t { kMusic = 0, kCgPages = 1, kScenePages = 2, kCharacters = 3 };
  // Hit ids.
  static constexpr int32_t kModeButtonBase = 107;
  static constexpr int32_t kModeButtonCount = 4;
  static constexpr int32_t kReturnToTitle = 125;
  static constexpr int32_t kPlay = 64, kStop = 65, kNextTrack = 66, kPrevTrack = 67;
  static constexpr int32_t kVolumeMax = 68, kVolumeMin = 69, kVolumeBar = 70;
  static constexpr int32_t kPageIconBase = 64;
  // Ids 0 to 63 name tracks and thumbnails, 64 and above the controls: the counted keys stop
  // where their ids would run into the controls.
  static constexpr int32_t kMaxThumbnails = 64;
  static constexpr int32_t kMaxTracks = 64;
  static constexpr int32_t kMaxPageIcons = kModeButtonBase - kPageIconBase;
  static constexpr int32_t kMaxCharacters = kModeButtonBase;
  static constexpr uint32_t kDisabledFrame = 3;

  using IExtraSystemMode::Draw;
  using IExtraSystemMode::Update;

  bool Open(UDIB& target) override;
  void Update(UDIB& frame) override;
  // Draws only when full is false (the museum keeps its picture behind a screen itself).
  void Draw(UDIB& target, bool full) override;
  // Loads the mode buttons once and the current sub-phase, and draws the whole picture.
  virtual bool Rebuild(UDIB& target);
  virtual bool Decide();
  virtual void ScrollBack(float step);
  virtual void ScrollForward(float step);
  virtual int32_t ToggleViewerOption();
  virtual int32_t GetSubPhase() const { return subPhase; }
  // After a scene replay: the scene page it was started from, drawn into the target.
  virtual bool ResumeAfterReplay(UDIB& target);
  // Something else drew over the frame (a screen, the hidden panel shown again): the open
  // viewer, or the museum's whole picture, is drawn again on the next update.
  void Invalidate();

  // Read by the tests.
  int32_t Track() const { return track; }
  int32_t Page() const { return page; }
  std::size_t TrackCount() const { return trackButtons.size(); }
  std::size_t ThumbnailCount() const { return thumbnailCount; }
  const UDIB& ModeImage() const { return image; }
  const UDIB& ThumbnailStrip() const { return thumbnailStrip; }
  const UDIB& ModeButton(std::size_t i) const { return modeButtons[i]; }
  std::size_t ModeButtonCount() const { return modeButtons.size(); }
  const SliderBar& VolumeSlider() const { return volumeSlider; }
  // Per character button: the character index and the wear it opens with (-1 locked).
  const std::vector<std::pair<int32_t, int32_t>>& Characters() const { return characters; }
  // Whether the last page built took its strip from the cache folder, rendered it, or neither.
  enum class StripSource { kNone, kPicture, kCache, kRendered };
  StripSource LastStripSource() const { return stripSource; }
  CCGViewWindow& CgViewer() { return cgViewer; }
  CBUViewWindow& BuViewer() { return buViewer; }

 private:
  const ConfigSection* PhaseSection(int32_t k) const;
  void LoadSubPhase(int32_t k);
  void LoadBases();
  void LoadMusic(const ConfigSection* section);
  void LoadCharacters(const ConfigSection* section);
  int32_t HitAt(int32_t x, int32_t y) const;
  void DrawModeButtons(UDIB& target, int32_t h);
  // The sub-phase's own drawing with the hovered id h; false when it refuses h.
  bool DrawSubPhase(UDIB& target, int32_t h);
  void DrawMusic(UDIB& target, int32_t h);
  bool DrawCharacters(UDIB& target, int32_t h);
  void MusicAction(int32_t id);
  void PlayTrack(int32_t n);
  void SetVolume(float x);
  void CharacterAction(int32_t id);
  void CloseCharacterViewer();

  // The CG and scene pages (museum_pages.cpp).
  void LoadPages(const ConfigSection* section);
  void BuildPage();
  int32_t PageThumbnailCount() const;
  bool IsThumbnailOpen(int32_t i) const;
  void LoadStrip(int32_t n);
  bool RenderStrip(int32_t n, UDIB& strip) const;
  bool BuildThumbnailScene(int32_t i) const;
  std::u16string StripSourceKey(int32_t n) const;
  void DrawThumbnail(UDIB& target, int32_t i, bool hovered);
  void DrawThumbnailNumbers(UDIB& target, int32_t i);
  bool DrawPages(UDIB& target, int32_t h);
  void PageAction(int32_t id);
  void CloseCgViewer();

  bool loaded = false;
  std::array<const ConfigSection*, 5> sections{};
  UDIB hitTable;
  std::vector<UDIB> modeButtons;
  UDIB returnButton;
  UDIB subPhaseBase;
  std::vector<UDIB> buttons;
  std::vector<UDIB> trackButtons;
  std::u16string modeStateName;
  int32_t subPhase = kMusic;
  int32_t page = 0;
  int32_t track = 1;
  bool multiBu = false;
  bool initNgLevel = false;
  std::u16string bustPrefix;
  SliderBar volumeSlider;
  CCGViewWindow cgViewer;

  UDIB thumbnailStrip;
  std::vector<std::pair<int32_t, int32_t>> thumbPositions;
  UDIB percentDigits;
  std::array<uint8_t, 3> percent{};
  int32_t percentStep = 0;
  UDIB thumbNumber;
  int32_t thumbNumberStep = 0;
  UDIB thumbBase;
  int32_t thumbBaseX = 0, thumbBaseY = 0;
  std::size_t thumbnailCount = 0;
  StripSource stripSource = StripSource::kNone;

  CBUViewWindow buViewer;
  std::vector<std::pair<int32_t, int32_t>> characters;
};

// One layer of a thumbnail's scene.
struct ThumbnailLayer {
  int32_t type;
  std::u16string name;
  int32_t x, y;
};
// The layers of a picture description: the background (of firstType) before the first comma,
// then the items after it, each plain or in double quotes; a standing picture (its name begins
// with the bust prefix) carries its place after commas, and a name whose trailing digits follow
// a c (one in the first place too) is a cut-in.
std::vector<ThumbnailLayer> ThumbnailLayers(std::u16string_view description, int32_t firstType,
                                            std::u16string_view bustPrefix);

// The page's strip name from the layout's "thumbnail name": the text with its one integer
// conversion (%d, %i or %u, with flags and a width of at most two digits; "%%" is a percent
// sign) filled with the page number. False for a text with no such conversion, with more than
// one, or with any other conversion.
bool FormatThumbnailName(std::u16string_view pattern, int32_t page, std::u16string& out);
// Whether a name may stand for a file inside the cache folder: not empty, no folder separator,
// no drive colon, not "." or "..".
bool IsPlainFileName(std::u16string_view name);
