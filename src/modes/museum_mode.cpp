// The museum: its layout, the switch between its sub-phases, the music player, the character
// selection and the viewers it opens. The CG and scene pages are in museum_pages.cpp.
#include "modes/museum_mode.h"

#include <algorithm>
#include <string>

#include "graphics/image_loader.h"
#include "platform/keystate/key_state.h"
#include "scene/bustup_object.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"

namespace {

// Keeps one sub-phase at a time (music, CG pages, scene pages or characters) and sends drawing and
// clicks to it. Open reads the sections and Rebuild loads the mode buttons once; LoadSubPhase then
// swaps the hit table, the buttons and the background, which stays composed in `image`. Update
// turns the cursor into a number through the hit table and stores it in `hovered`, and Decide acts
// on that stored number alone. While the replay flag is set a viewer has the screen, and Update
// leaves the hovered number as it is.
constexpr const char16_t* kSectionNames[5] = {u"museum phase", u"museum phase - bgm", u"museum phase - cg",
                                              u"museum phase - scene", u"museum phase - bu"};
constexpr const char16_t* kMusicControls[4] = {u"play icon", u"stop icon", u"next icon", u"prev icon"};
constexpr float kStopFadeSeconds = 1.0f;
constexpr float kTrackFadeSeconds = 0.5f;

bool HasKey(const ConfigSection* section, const std::u16string& key) {
  return ConfigSection::GetString(section, key) != nullptr;
}

void ShowFrame(UDIB& picture, uint32_t n) {
  if (n < picture.frameCount && picture.frame != n) picture.SelectFrame(n);
}

void DrawOwn(UDIB& target, const UDIB& picture, int32_t mode = -1) {
  if (picture.pixels) target.Blt(mode, 0, 0, picture, nullptr, 0);
}

PlayFlags& Flags() { return GetPlayFlags(); }
// The replay flag doubles as the mark of an open viewer: it is set once a viewer has opened and
// must be cleared when it closes, or Update would never return to the hit table.
bool ViewerOpen() { return (GetPlayFlags().current & kPlayReplay) != 0; }

}  // namespace

const ConfigSection* CMuseumMode::PhaseSection(int32_t k) const {
  // sections[0] is the museum itself, so sub-phase 0 reads sections[1], the bgm one.
  return k >= 0 && k < kModeButtonCount ? sections[static_cast<std::size_t>(k + 1)] : nullptr;
}

bool CMuseumMode::Open(UDIB& target) {
  CConfiguration& config = GetConfiguration();
  for (std::size_t i = 0; i < sections.size(); ++i) sections[i] = config.FindSection(kSectionNames[i]);
  subPhase = kMusic;
  page = 0;
  track = 1;
  multiBu = GetConfigInt(sections[0], u"multi bu") != 0;
  initNgLevel = GetConfigInt(sections[0], u"init ng level") != 0;
  const char16_t* prefix = ConfigSection::GetString(config.FindSection(u"cg viewer"), u"bust prefix");
  bustPrefix = prefix ? prefix : u"";
  return Rebuild(target);
}

bool CMuseumMode::Rebuild(UDIB& target) {
  const ConfigSection* museum = sections[0];
  hovered = kNoItem;
  if (!loaded) {
    const char16_t* state = ConfigSection::GetString(museum, u"mode state");
    modeStateName = state ? state : u"";
    modeButtons.clear();
    // One button per sub-phase at most: a fifth would select nothing.
    for (int32_t i = 0; i < kModeButtonCount && HasKey(museum, NumberedKey(u"mode", i)); ++i) {
      UDIB& button = modeButtons.emplace_back();
      if (!LoadImageFromConfig(museum, NumberedKey(u"mode", i).c_str(), button)) {
        // `loaded` stays false on this way out, so the next Rebuild starts the buttons over from
        // an empty list.
        modeButtons.clear();
        return false;
      }
    }
    if (!LoadImageFromConfig(museum, u"return to title", returnButton)) {
      modeButtons.clear();
      return false;
    }
    loaded = true;
  }
  const int32_t* state = modeStateName.empty() ? nullptr : GetSystemParameter().script.ReferVariable(modeStateName.c_str());
  for (std::size_t i = 0; i < modeButtons.size(); ++i) {
    UDIB& button = modeButtons[i];
    // A button with a disabled frame starts disabled and is freed only if its bits meet the state
    // variable: bits 4 against a state of 6 give 4, so it opens. Without the variable it stays
    // disabled; a button with too few frames is never disabled.
    if (button.frameCount > kDisabledFrame) button.SelectFrame(kDisabledFrame);
    const uint32_t bits = GetConfigUnsigned(museum, NumberedKey(u"mode", static_cast<int32_t>(i), u" state"));
    if (state && (bits & static_cast<uint32_t>(*state)) != 0) ShowFrame(button, 0);
  }
  LoadSubPhase(subPhase);
  Draw(target, false);
  return true;
}

// `image` is loaded anew because the callers then draw subPhaseBase into it, so that one copy of
// `image` restores both. Without the reload the last sub-phase's picture would stay in the
// background.
void CMuseumMode::LoadBases() {
  const GameGeometry& geometry = GetGameGeometry();
  const char16_t* base = ConfigSection::GetString(sections[0], u"base");
  // Without its picture the museum still covers the whole game, in black.
  if (!base || !LoadImageByName(base, image)) image.Create(geometry.gameWidth, geometry.gameHeight, 0xFF000000u);
  const char16_t* own = ConfigSection::GetString(PhaseSection(subPhase), u"base");
  if (!own || !LoadImageByName(own, subPhaseBase)) subPhaseBase.Release();
}

void CMuseumMode::LoadSubPhase(int32_t k) {
  hovered = kItemSpent;
  subPhase = k;
  const ConfigSection* section = PhaseSection(k);
  const char16_t* table = ConfigSection::GetString(section, u"hit table");
  if (!table || !LoadImageByName(table, hitTable)) hitTable.Release();
  buttons.clear();
  switch (k) {
    case kMusic:
      LoadBases();
      DrawOwn(image, subPhaseBase);
      LoadMusic(section);
      break;
    case kCgPages:
    case kScenePages:
      LoadPages(section);
      break;
    case kCharacters:
      if (multiBu) {
        // There is no selection page in this case, so no cursor number will come. A hovered value
        // of 0 gets Decide past its test for negative numbers and on to CharacterAction, which
        // serves the viewer.
        hovered = 0;
        if (buViewer.Open(-1, 0)) Flags().current |= kPlayReplay;
        break;
      }
      LoadBases();
      DrawOwn(image, subPhaseBase);
      LoadCharacters(section);
      break;
    default:
      break;
  }
}

void CMuseumMode::LoadMusic(const ConfigSection* section) {
  buttons.resize(4);
  // The four controls keep their slots even when a picture fails, because DrawMusic takes the
  // index as the distance from kPlay.
  for (std::size_t i = 0; i < 4; ++i)
    if (!LoadImageFromConfig(section, kMusicControls[i], buttons[i])) buttons[i].Release();
  if (!LoadImageFromConfig(section, u"volume", volumeSlider.bar)) volumeSlider.bar.Release();
  if (!LoadImageFromConfig(section, u"max button", volumeSlider.maxButton)) volumeSlider.maxButton.Release();
  if (!LoadImageFromConfig(section, u"min button", volumeSlider.minButton)) volumeSlider.minButton.Release();
  volumeSlider.value = GetBgmPlayer().GetVolume();
  trackButtons.clear();
  // Stops at the first track that is missing or fails to load, so trackButtons[n - 1] is always
  // track n and PlayTrack can wrap over the list without gaps.
  for (int32_t n = 1; n <= kMaxTracks && HasKey(section, NumberedKey(u"track", n, u"", 2)); ++n) {
    UDIB picture;
    if (!LoadImageFromConfig(section, NumberedKey(u"track", n, u"", 2).c_str(), picture)) break;
    trackButtons.push_back(std::move(picture));
  }
}

void CMuseumMode::LoadCharacters(const ConfigSection* section) {
  CSystemParameter& sp = GetSystemParameter();
  const ConfigSection* viewer = GetConfiguration().FindSection(u"bu viewer");
  characters.clear();
  for (int32_t i = 0; i < kMaxCharacters && HasKey(section, NumberedKey(u"target", i)); ++i) {
    UDIB& picture = buttons.emplace_back();
    if (!LoadImageFromConfig(section, NumberedKey(u"target", i).c_str(), picture)) picture.Release();
    const int32_t c = GetConfigInt(section, NumberedKey(u"target", i, u" no"));
    // -1 marks a character with nothing seen yet, which DrawCharacters greys and CharacterAction
    // refuses. Entries in bustupList give 0 for everybody; otherwise the last seen wear of the
    // list is taken, so with 0, 1 and 2 listed and 0 and 2 seen it is 2.
    int32_t wear = -1;
    if (!sp.bustupList.entries.empty()) {
      wear = 0;
    } else {
      std::vector<int> wears;
      GetConfigIntList(viewer, NumberedKey(u"ch", c + 1, u" wear"), wears);
      for (int w : wears)
        if (GetWearSeen(sp, c, w) != 0) wear = w;
    }
    characters.emplace_back(c, wear);
  }
}

int32_t CMuseumMode::HitAt(int32_t x, int32_t y) const { return hitTable.Is8Bit() ? hitTable.GetMaskValue(x, y) : -1; }

void CMuseumMode::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  if (ViewerOpen()) {
    DrawSubPhase(frame, hovered);
    return;
  }
  int32_t b = HitAt(sp.mouseX, sp.mouseY);
  // Holding the button on the bar drags the volume. This comes before the test for an unchanged
  // number, which would stop the drag after its first step, and it repaints only the bar's own
  // area.
  if (subPhase == kMusic && b == kVolumeBar && platform::IsConfirmInputHeld()) {
    SetVolume(-1.0f);
    const ImageRect under = volumeSlider.Area();
    frame.Blt(kBlendCopy, under.x, under.y, image, &under, 0);
    volumeSlider.DrawBar(frame);
    sp.frameChanged = 1;
    return;
  }
  // A thumbnail that is past the strip or not yet open counts as nothing, so it neither lights up
  // nor can be decided.
  if ((subPhase == kCgPages || subPhase == kScenePages) && b >= 0 && b < kMaxThumbnails &&
      (static_cast<uint32_t>(b) >= thumbnailStrip.frameCount || !IsThumbnailOpen(b)))
    b = kNoItem;
  if (b == hovered) return;
  const int32_t before = hovered;
  frame.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  DrawModeButtons(frame, b);
  ShowFrame(returnButton, b >= kReturnToTitle ? 1 : 0);
  DrawOwn(frame, returnButton);
  // A sub-phase returns false to refuse the number, as for a greyed character, and `hovered` then
  // holds nothing for Decide to act on. After kItemSpent the cursor may simply have stayed where
  // it was, so no sound is played.
  if (!DrawSubPhase(frame, b)) {
    b = kNoItem;
  } else if (b != kNoItem && before != kItemSpent) {
    GetModeSound().PlaySystemSound(u"check");
  }
  hovered = b;
  sp.frameChanged = 1;
}

void CMuseumMode::Draw(UDIB& target, bool full) {
  if (full) return;
  target.Blt(kBlendCopy, 0, 0, image, nullptr, 0);
  DrawModeButtons(target, kNoItem);
  ShowFrame(returnButton, 0);
  DrawOwn(target, returnButton);
  DrawSubPhase(target, kNoItem);
}

void CMuseumMode::DrawModeButtons(UDIB& target, int32_t h) {
  for (std::size_t i = 0; i < modeButtons.size(); ++i) {
    UDIB& button = modeButtons[i];
    const int32_t k = static_cast<int32_t>(i);
    // A disabled button keeps its frame, which is also what Decide checks. For the others the
    // current sub-phase (2) goes before the cursor (1).
    if (button.frame != kDisabledFrame || button.frameCount <= kDisabledFrame)
      ShowFrame(button, k == subPhase ? 2 : h == kModeButtonBase + k ? 1 : 0);
    DrawOwn(target, button);
  }
}

bool CMuseumMode::DrawSubPhase(UDIB& target, int32_t h) {
  switch (subPhase) {
    case kMusic:
      DrawMusic(target, h);
      return true;
    case kCgPages:
    case kScenePages:
      return DrawPages(target, h);
    case kCharacters:
      return DrawCharacters(target, h);
    default:
      return true;
  }
}

void CMuseumMode::DrawMusic(UDIB& target, int32_t h) {
  ShowFrame(volumeSlider.maxButton, h == kVolumeMax ? 1 : 0);
  ShowFrame(volumeSlider.minButton, h == kVolumeMin ? 1 : 0);
  DrawOwn(target, volumeSlider.maxButton);
  DrawOwn(target, volumeSlider.minButton);
  if (volumeSlider.bar.pixels) volumeSlider.DrawBar(target);
  const bool playing = GetModeSound().IsMusicPlaying();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    UDIB& control = buttons[i];
    uint32_t wanted = h == kPlay + static_cast<int32_t>(i) ? 1 : 0;
    // While music plays the play button shows frame 2 even under the cursor, provided it has one.
    if (i == 0 && playing && control.frameCount > 2) wanted = 2;
    ShowFrame(control, wanted);
    DrawOwn(target, control);
  }
  for (std::size_t i = 0; i < trackButtons.size(); ++i) {
    UDIB& button = trackButtons[i];
    const int32_t id = static_cast<int32_t>(i);
    // Tracks count from 1 and hit numbers from 0, so track 3 is the button with id 2.
    ShowFrame(button, track == id + 1 ? 2 : h == id ? 1 : 0);
    DrawOwn(target, button);
  }
}

bool CMuseumMode::DrawCharacters(UDIB& target, int32_t h) {
  if (ViewerOpen()) {
    buViewer.UpdateFrame(target);
    return true;
  }
  bool accepted = true;
  for (std::size_t i = 0; i < buttons.size() && i < characters.size(); ++i) {
    UDIB& button = buttons[i];
    const int32_t id = static_cast<int32_t>(i);
    if (characters[i].second < 0) {
      ShowFrame(button, 0);
      DrawOwn(target, button, kBlendGrey);
      if (h == id) accepted = false;
    } else {
      ShowFrame(button, h == id ? 1 : 0);
      DrawOwn(target, button);
    }
  }
  GetSystemParameter().frameChanged = 1;
  return accepted;
}

bool CMuseumMode::Decide() {
  const int32_t id = hovered;
  if (id < 0) return false;
  if (id >= kReturnToTitle) return true;
  // Mode buttons answer only while no viewer is open; otherwise the number goes on to the
  // sub-phase below.
  if (!ViewerOpen() && id >= kModeButtonBase && id < kModeButtonBase + kModeButtonCount) {
    const int32_t k = id - kModeButtonBase;
    if (static_cast<std::size_t>(k) < modeButtons.size() && k != subPhase) {
      const UDIB& button = modeButtons[static_cast<std::size_t>(k)];
      if (button.frame != kDisabledFrame || button.frameCount <= kDisabledFrame) {
        page = 0;
        LoadSubPhase(k);
      }
    }
    return false;
  }
  switch (subPhase) {
    case kMusic: MusicAction(id); break;
    case kCgPages:
    case kScenePages: PageAction(id); break;
    case kCharacters: CharacterAction(id); break;
    default: break;
  }
  return false;
}

void CMuseumMode::MusicAction(int32_t id) {
  switch (id) {
    case kPlay: PlayTrack(-1); break;
    case kStop: GetModeSound().FadeOutMusic(kStopFadeSeconds); break;
    case kNextTrack: PlayTrack(track + 1); break;
    case kPrevTrack: PlayTrack(track - 1); break;
    case kVolumeMax: SetVolume(1.0f); break;
    case kVolumeMin: SetVolume(0.0f); break;
    case kVolumeBar: SetVolume(-1.0f); break;
    // The remaining numbers are taken as track buttons, counted from 0.
    default: PlayTrack(id + 1); break;
  }
  // Makes the next Update repaint, so that the new track or play state shows, without the sound of
  // a fresh hover.
  hovered = kItemSpent;
}

void CMuseumMode::PlayTrack(int32_t n) {
  const auto count = static_cast<int32_t>(trackButtons.size());
  // Without tracks there is nothing to bring the number into.
  if (count == 0) return;
  if (n >= 0) track = n;
  // Wraps at both ends: with 10 tracks, 11 becomes 1 and 0 becomes 10. The second + count is
  // needed because the remainder of a negative number is negative in C++. A negative n skips the
  // assignment above and plays the current track.
  track = ((track - 1) % count + count) % count + 1;
  ShowFrame(trackButtons[static_cast<std::size_t>(track - 1)], 2);
  const char16_t* name = ConfigSection::GetString(PhaseSection(kMusic), NumberedKey(u"track", track, u" name", 2));
  if (!name) return;
  IModeSound& sound = GetModeSound();
  sound.PlayMusic(name, sound.IsMusicPlaying() ? kTrackFadeSeconds : 0.0f, true);
}

// A negative x asks for the value under the cursor. The result goes to the player and to the
// slider, which must agree because DrawMusic draws the slider from its own copy.
void CMuseumMode::SetVolume(float x) {
  // A bar too narrow to take a value from, or a cursor left of it, changes nothing.
  if (x < 0.0f) x = volumeSlider.ValueFromCursor();
  if (x < 0.0f) return;
  x = std::clamp(x, 0.0f, 1.0f);
  CBgmPlayer& music = GetBgmPlayer();
  music.SetVolume(x);
  music.ApplyVolume();
  volumeSlider.value = x;
}

void CMuseumMode::CharacterAction(int32_t id) {
  if (ViewerOpen()) {
    // The viewer stays open only when a choice of 0 or more is applied with a result that is not
    // negative. A negative choice, such as the -2 set by Invalidate, closes it without being
    // applied.
    if (buViewer.choice >= 0 && buViewer.ApplyChoice() >= 0) return;
    CloseCharacterViewer();
    return;
  }
  if (static_cast<std::size_t>(id) >= characters.size()) return;
  const auto [character, wear] = characters[static_cast<std::size_t>(id)];
  if (wear >= 0 && buViewer.Open(character, wear)) Flags().current |= kPlayReplay;
}

void CMuseumMode::CloseCharacterViewer() {
  LoadBases();
  DrawOwn(image, subPhaseBase);
  hovered = kItemSpent;
  // Here the character sub-phase is nothing but the viewer, so closing it leads back to the music.
  if (multiBu) {
    page = 0;
    LoadSubPhase(kMusic);
  }
  if (initNgLevel) GetSystemParameter().ResetWearLevels();
  Flags().current &= ~kPlayReplay;
}

// In the CG viewer a step back is choice 1 and a step forward choice 2, and `step` plays no part.
// In the character viewer both directions make the same call, so the sign of `step` has to carry
// the direction.
void CMuseumMode::ScrollBack(float step) {
  if (subPhase == kCgPages && ViewerOpen()) {
    cgViewer.choice = 1;
    if (cgViewer.ApplyChoice() < 0) CloseCgViewer();
  } else if (subPhase == kCharacters) {
    buViewer.Scroll(step);
  }
}

void CMuseumMode::ScrollForward(float step) {
  if (subPhase == kCgPages && ViewerOpen()) {
    cgViewer.choice = 2;
    if (cgViewer.ApplyChoice() < 0) CloseCgViewer();
  } else if (subPhase == kCharacters) {
    buViewer.Scroll(step);
  }
}

// Only records the choice; nothing is applied here. For the character viewer the next
// CharacterAction applies it.
int32_t CMuseumMode::ToggleViewerOption() {
  if (subPhase == kCgPages) cgViewer.choice = 3;
  else if (subPhase == kCharacters) buViewer.choice = 1;
  return subPhase;
}

void CMuseumMode::Invalidate() {
  if (!ViewerOpen()) {
    hovered = kItemSpent;
    return;
  }
  if (subPhase == kCgPages) cgViewer.choice = -2;
  else if (subPhase == kCharacters) buViewer.choice = -2;
}

// Needs a Rebuild that has succeeded, since the mode buttons are not loaded here. Unlike a switch
// made in Decide, `page` is kept.
bool CMuseumMode::ResumeAfterReplay(UDIB& target) {
  if (!loaded) return false;
  LoadSubPhase(subPhase);
  Draw(target, false);
  return true;
}
