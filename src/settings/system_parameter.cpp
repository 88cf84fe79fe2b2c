// The system parameters' start-up reading, the reset of the player options and their small
// services.
#include "settings/system_parameter.h"

#include <cmath>

#include "diagnostics/log_file.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "sound/sound_device.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

// Turns the start-up files into the parameters the game runs with, and keeps run-time state beside
// them: wear table, dirty rectangle, mouse position and background names. LoadStartupSettings
// comes first because it sets baseDir, which LoadConfiguration needs for its second gvxx.cfg and
// the path builders pass to their formats. LoadConfiguration sizes the wear table; ResetSettings
// and UnlockAll only fill entries that exist. ResetSettings also pushes the default volumes into
// the sound players. GetSystemParameter hands out the shared instance.
constexpr const char16_t* kDefaultFace = u"ＭＳ ゴシック";

std::u16string Key(const char16_t* format, int n) { return platform::text::Format(format, n); }

float Clamp01(double v) { return static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v)); }

}  // namespace

// Refuses an empty value, a leading separator, a drive letter and any ".." component. On refusal
// out stays empty and the value is logged.
bool ResolvePrivateFontPath(const std::u16string& value, std::u16string& out) {
  out.clear();
  bool absolute = !value.empty() && (value[0] == u'\\' || value[0] == u'/');
  if (value.size() >= 2 && value[1] == u':') absolute = true;  // a drive letter
  bool parent = false;
  std::size_t start = 0;
  // Runs one step past the last character so that the final component is tested as well. Only a
  // whole component counts: "data\..\x.ttf" is refused, "a..b.ttf" is not.
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i == value.size() || value[i] == u'\\' || value[i] == u'/') {
      if (value.compare(start, i - start, u"..") == 0) parent = true;
      start = i + 1;
    }
  }
  if (value.empty() || absolute || parent) {
    GetLog().Print(kLogCritical, u"CSystemParameter::LoadConfiguration : 外字フォントファイルはゲームフォルダの中を指定してください : %s\n",
                   value.c_str());
    return false;
  }
  out = value;
  return true;
}

CSystemParameter::CSystemParameter() = default;
CSystemParameter::~CSystemParameter() = default;

bool CSystemParameter::LoadStartupSettings(const std::u16string& baseDirectory) {
  baseDir = baseDirectory;
  // The name is appended as is, so a non-empty baseDirectory must end with a separator.
  return ReadStartupFile(baseDir + u"gvxx.ini");
}

bool CSystemParameter::LoadConfiguration() {
  CConfiguration& config = GetConfiguration();
  bool loaded = config.Load(u"gvxx.cfg");
  // With the flag set, the next Load adds to the store instead of emptying it, so the copy in
  // baseDir overrides single keys of the first file. That second file is optional: its result is
  // not checked.
  config.SetMergeFlag(loaded ? 1 : 0);
  if (!loaded) return false;
  if (!baseDir.empty()) config.Load(baseDir + u"gvxx.cfg");

  const ConfigSection* font = config.FindSection(u"default font");
  int size = GetConfigInt(font, u"size");
  int width = GetConfigInt(font, u"width");
  int height = GetConfigInt(font, u"height");
  int length = GetConfigInt(font, u"line length");
  const char16_t* privateFont = ConfigSection::GetString(font, u"eudcfontface");
  // GetConfigInt gives 0 for a missing key, so 0 means "not configured" here. The private font key
  // must be present, though its value may be refused below without failing the load.
  if (size == 0 || width == 0 || height == 0 || length == 0 || !privateFont) return false;
  int weight = GetConfigInt(font, u"weight");
  if (weight == 0) weight = 400;
  const char16_t* face = ConfigSection::GetString(font, u"fontface");
  if (!face) face = kDefaultFace;
  // A private font outside the game folder is left out; the main font still serves.
  std::u16string privatePath;
  bool privateOk = ResolvePrivateFontPath(privateFont, privatePath);
  if (!defaultFont.Create(size, weight, face, privateOk ? privatePath.c_str() : nullptr)) return false;
  fontWidth = width;
  fontHeight = height;
  lineLength = length;

  const ConfigSection* mainWindow = config.FindSection(u"main window");
  gameWidth = GetConfigInt(mainWindow, u"width");
  gameHeight = GetConfigInt(mainWindow, u"height");
  // Needs the game size read just above, since the empty rectangle is built from it.
  ResetDirtyRect();
  optionBytes.assign(2, 0);

  wearTable.clear();
  if (const ConfigSection* bustup = config.FindSection(u"bustup setting")) {
    // Characters are numbered from 1 without gaps; counting stops at the first missing key, so ch4
    // is not seen when ch3 is absent.
    std::size_t count = 0;
    while (bustup->Get(Key(u"ch%d max wear no", static_cast<int>(count) + 1))) ++count;
    wearTable.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      int chara = static_cast<int>(i) + 1;
      int maxWear = GetConfigInt(bustup, Key(u"ch%d max wear no", chara));
      // Ends the loop for the later characters too, which keep empty rows. Maxima 3, 0, 2 give
      // rows of 4, 0 and 0 entries.
      if (maxWear == 0) break;
      if (maxWear < 0 || maxWear > kMaxWearNumber) {
        GetLog().Print(kLogCritical, u"CSystemParameter::LoadConfiguration : ch%d max wear no の値が範囲外です : %d\n",
                       chara, maxWear);
        break;
      }
      // Wear numbers run from 0 to maxWear inclusive, hence the extra entry.
      wearTable[i].assign(static_cast<std::size_t>(maxWear) + 1, WearEntry{});
    }
  }

  const ConfigSection* freeSight = config.FindSection(u"free-sight screen");
  freeSightEnabled = GetConfigInt(freeSight, u"mode") != 0 ? 1 : 0;
  fixedPositions.clear();
  fixedPositionTable.clear();
  if (freeSightEnabled) {
    GetConfigIntList(freeSight, u"fixed position", fixedPositions);
    // Tries 27 keys, "fixed position01a" to "fixed position09c"; a list that does not read gets no
    // table entry.
    for (int n = 1; n <= 9; ++n) {
      for (char16_t letter : {u'a', u'b', u'c'}) {
        std::u16string key = platform::text::Format(u"fixed position%02d%c", n, letter);
        std::vector<int> positions;
        if (GetConfigIntList(freeSight, key, positions)) fixedPositionTable[{n, letter}] = std::move(positions);
      }
    }
  }

  forcedAnimeLevel = GetConfigInt(mainWindow, u"forced anime level");
  if (forcedAnimeLevel == 0) forcedAnimeLevel = 1;
  return true;
}

// Puts the player options back to their defaults, partly taken from the loaded configuration, so
// LoadConfiguration has to run before it. The wear table is touched only on request.
void CSystemParameter::ResetSettings(bool resetWearTable) {
  CConfiguration& config = GetConfiguration();
  transitionsEnabled = 1;
  reservedOption = 2147483647;
  messageSpeed = 3;
  autoSpeed = 3;
  windowColor = GetConfigUnsigned(config.FindSection(u"message window"), u"bg color");
  layerActionType = 0;
  animationFlags = 0xFFFFFFFFu;
  skipStopsAtChoice = 0;
  skipUnread = 0;
  voiceAdvanceMode = 0;
  optionBytes.assign(2, 0);

  const ConfigSection* volume = config.FindSection(u"default volume");
  GetSoundDevice().SetMasterVolume(1.0f);
  GetBgmPlayer().SetVolume(Clamp01(GetConfigReal(volume, u"bgm")));
  // A missing real reads as 0.0, which would be set as the attenuation; the test keeps the
  // player's present value instead. The other volumes have no such test and become 0 without their
  // key.
  if (ConfigSection::GetString(volume, u"attenuated bgm")) {
    GetBgmPlayer().SetAttenuation(Clamp01(GetConfigReal(volume, u"attenuated bgm")));
  }
  float se = static_cast<float>(GetConfigReal(volume, u"se"));
  GetSePlayer().SetGroupVolume(kVolumeSe, se);
  GetSePlayer().SetGroupVolume(kVolumeBgs, static_cast<float>(GetConfigReal(volume, u"bgs")));
  GetVoicePlayer().SetKindVolume(kVolumeVoice, static_cast<float>(GetConfigReal(volume, u"voice")));
  GetVoicePlayer().SetKindVolume(kVolumeBgv, static_cast<float>(GetConfigReal(volume, u"bgv")));
  GetVoicePlayer().ResetCharacterVolumes();
  GetSystemSoundBank().SetVolume(se);

  if (!resetWearTable) return;
  for (auto& chara : wearTable) {
    for (WearEntry& e : chara) e = WearEntry{};
    // Wear 0 counts as seen and nude whatever the configuration lists.
    if (!chara.empty()) chara[0].seen = chara[0].nude = 1;
  }
  if (wearTable.empty()) return;
  const ConfigSection* bustup = config.FindSection(u"bustup setting");
  std::vector<int> wears;
  for (std::size_t i = 0; i < wearTable.size(); ++i) {
    std::vector<WearEntry>& chara = wearTable[i];
    int number = static_cast<int>(i) + 1;
    // The first character without this list ends the filling for all later ones. The same holds
    // for the nude list below, but by then this character's seen marks are already set.
    if (!GetConfigIntList(bustup, Key(u"ch%d displayed wear", number), wears)) break;
    for (int w : wears) {
      // Listed numbers outside the row are skipped, as the row length comes from a different key.
      if (w >= 0 && static_cast<std::size_t>(w) < chara.size()) chara[w].seen = 1;
    }
    if (!GetConfigIntList(bustup, Key(u"ch%d nude", number), wears)) break;
    for (int w : wears) {
      if (w >= 0 && static_cast<std::size_t>(w) < chara.size()) chara[w].nude = 1;
    }
  }
}

// Clears only the level; the seen and nude marks stay.
void CSystemParameter::ResetWearLevels() {
  for (auto& chara : wearTable) {
    for (WearEntry& e : chara) e.level = 0;
  }
}

// Marks each wear as seen but leaves nude and level alone. The script variable named by "mode
// state" is set to -1, all bits on, if both the key and the variable are found.
void CSystemParameter::UnlockAll() {
  gallery.UnlockAll();
  sceneList.UnlockAll();
  for (auto& chara : wearTable) {
    for (WearEntry& e : chara) e.seen = 1;
  }
  const ConfigSection* museum = GetConfiguration().FindSection(u"museum phase");
  if (const char16_t* name = ConfigSection::GetString(museum, u"mode state")) {
    if (int32_t* state = script.ReferVariable(name)) *state = -1;
  }
}

// Replaces \A with the family name and \B with the given name. The result is built apart from the
// source, so a backslash inside a name is not expanded again.
void CSystemParameter::ExpandNames(std::u16string& text) const {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has no partner and is copied as it is.
    if (text[i] != u'\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char16_t next = text[i + 1];
    if (next == u'A') {
      out += GetFamilyName();
    } else if (next == u'B') {
      out += GetGivenName();
    } else {
      // Other pairs are copied whole and skipped together, so in "\\A" the second backslash is
      // used up and the A stays a plain letter.
      out += text[i];
      out += next;
    }
    ++i;
  }
  text = std::move(out);
}

std::u16string CSystemParameter::GetCommonDataPath() const {
  return platform::text::Format(commonDataPathFormat, baseDir.c_str());
}

std::u16string CSystemParameter::GetSlotPath(int slot) const {
  // slotPathFormat must take the directory string first and the slot number second.
  return platform::text::Format(slotPathFormat, baseDir.c_str(), slot);
}

// A ratio outside 0.01 to 0.5 changes nothing. Sizes round down: 0.25 of 1023 x 600 gives 255 x
// 150.
bool CSystemParameter::SetThumbnailRatio(float ratio, int width, int height) {
  if (ratio < 0.01f || ratio > 0.5f) return false;
  thumbnailRatio = ratio;
  // The product is a float, as the ratio is: 0.01 x 800 rounds to 8, not to 7.99...
  thumbnailWidth = static_cast<int>(std::floor(ratio * static_cast<float>(width)));
  thumbnailHeight = static_cast<int>(std::floor(ratio * static_cast<float>(height)));
  return true;
}

bool CSystemParameter::UpdateMousePosition() {
  // Cleared before asking, so after a failure the position reads -1, -1 and not the last good one.
  mouseX = -1;
  mouseY = -1;
  int x = 0, y = 0;
  if (!cursorToGame || !cursorToGame(x, y)) return false;
  mouseX = x;
  mouseY = y;
  return true;
}

// Same contract as the overload above, for a point already known in client coordinates.
bool CSystemParameter::UpdateMousePosition(int clientX, int clientY) {
  mouseX = -1;
  mouseY = -1;
  int x = 0, y = 0;
  if (!clientToGame || !clientToGame(clientX, clientY, x, y)) return false;
  mouseX = x;
  mouseY = y;
  return true;
}

// The empty rectangle is inside out, so that the first added one replaces it. For 1280 x 720 it is
// (1280, 720, 0, 0); adding (100, 50, 300, 200) gives exactly that, and adding (200, 10, 250, 100)
// then gives (100, 10, 300, 200).
void CSystemParameter::ResetDirtyRect() {
  dirtyRect.left = gameWidth;
  dirtyRect.top = gameHeight;
  dirtyRect.right = 0;
  dirtyRect.bottom = 0;
}

// Grows the rectangle to the union; nothing is clipped to the game size, so a negative left or top
// is kept.
void CSystemParameter::AddDirtyRect(int left, int top, int right, int bottom) {
  if (left < dirtyRect.left) dirtyRect.left = left;
  if (top < dirtyRect.top) dirtyRect.top = top;
  if (right > dirtyRect.right) dirtyRect.right = right;
  if (bottom > dirtyRect.bottom) dirtyRect.bottom = bottom;
}

uint8_t CSystemParameter::GetOptionByte(std::size_t index) const {
  return index < optionBytes.size() ? optionBytes[index] : 0;
}

void CSystemParameter::CollectBackgroundNames() {
  const char16_t* prefix = ConfigSection::GetString(GetConfiguration().FindSection(u"main window"), u"bg signature");
  backgroundNames.clear();
  // Without a "bg signature" key the prefix is "bg".
  GetResourceManager().CollectNames(kResourceGraphics, prefix ? prefix : u"bg", backgroundNames);
}

// An index past the end gives a lasting empty string. A reference to a real name holds only until
// CollectBackgroundNames clears the list.
const std::u16string& CSystemParameter::GetBackgroundName(std::size_t n) const {
  static const std::u16string kNone;
  return n < backgroundNames.size() ? backgroundNames[n] : kNone;
}

CSystemParameter& GetSystemParameter() {
  static CSystemParameter parameters;
  return parameters;
}
