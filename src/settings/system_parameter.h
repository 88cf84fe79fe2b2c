// The process-wide system parameters: the start-up values, save paths, the default font and text
// metrics, the player's options and their reset, the dirty rectangle, the zoom settings, the
// wear table of the standing pictures, and the gallery models that live as long as the process.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/dib_font.h"
#include "script/script.h"
#include "settings/bustup_list.h"
#include "settings/cg_gallery.h"
#include "settings/environment.h"
#include "settings/thumbnail.h"

class CGVXXObjectManagerBasic;
class SaveReader;
class SaveWriter;

// One wear of one character.
struct WearEntry {
  uint8_t seen = 0;   // unlocked: offered by the dress screen and the viewer
  uint8_t nude = 0;   // a nude variant
  uint8_t level = 0;  // per-play level
};

class CSystemParameter : public CEnvironment {
 public:
  // Wear numbers have two digits in the standing-picture names.
  static constexpr int kMaxWearNumber = 99;

  CSystemParameter();
  ~CSystemParameter() override;
  CSystemParameter(const CSystemParameter&) = delete;
  CSystemParameter& operator=(const CSystemParameter&) = delete;

  // Stores the base directory and reads gvxx.ini from it.
  bool LoadStartupSettings(const std::u16string& baseDirectory);
  // Loads gvxx.cfg (and the one of the base directory over it) and takes the start-up values.
  bool LoadConfiguration();
  // Puts the player options and the volumes back to their defaults; the wear table too when asked.
  void ResetSettings(bool resetWearTable);
  void ResetWearLevels();
  // Marks every gallery image, every scene and every wear seen, and sets the museum's state
  // variable ("museum phase" "mode state") to -1.
  void UnlockAll();
  // "\A" becomes the family name and "\B" the given name.
  void ExpandNames(std::u16string& text) const;
  std::u16string GetCommonDataPath() const;
  // The file of slot n (0 the auto save, -1 the quick save).
  std::u16string GetSlotPath(int slot) const;
  bool SetThumbnailRatio(float ratio, int gameWidth, int gameHeight);
  // The cursor in game pixels, or -1, -1 (false) while the main window is inactive or the cursor
  // cannot be converted.
  bool UpdateMousePosition();
  // The same from a pointer message's own position in client pixels, which is where the pointer
  // was when the message was made (a query of the system's cursor may lag behind a pointer that
  // another program warped).
  bool UpdateMousePosition(int clientX, int clientY);
  void ResetDirtyRect();
  void AddDirtyRect(int left, int top, int right, int bottom);
  uint8_t GetOptionByte(std::size_t index) const;
  // Every graphics name that begins with "main window" "bg signature" ("bg" when absent), ASCII
  // case ignored, in name order.
  void CollectBackgroundNames();
  // The n-th background name, or an empty text past the end.
  const std::u16string& GetBackgroundName(std::size_t n) const;
  CScript& GetScript() { return script; }

  // The common block at the start of save\common.dat and the slot block of a slot file.
  // LoadCommonData refuses a block of another script build with nothing changed (false, the
  // reader failed); otherwise it takes the options and then each later part that fits on its
  // own (unlocked wears, the script's three arrays, the two seen blocks), with a log line for
  // each part refused. It is true only when every part was taken; when it is false with the
  // reader still good, the reader stands after the block. LoadSlotData reads its whole block
  // before it changes anything and refuses a block that does not fit with nothing changed.
  bool SaveCommonData(SaveWriter& out) const;
  bool LoadCommonData(SaveReader& in);
  bool SaveSlotData(SaveWriter& out) const;
  bool LoadSlotData(SaveReader& in);

  // Save-path formats, filled with the base directory (and a slot number or a file name).
  const char16_t* commonDataPathFormat = u"%ssave\\common.dat";
  const char16_t* slotPathFormat = u"%ssave\\no%03d";
  const char16_t* cachePathFormat = u"%scache\\%s";
  std::u16string baseDir;
  std::array<char, 32> scriptDigest{};  // lower-case hexadecimal MD5 of gvxx.dat, no terminator
  CScript script;
  CCGGallery gallery;
  CThumbnail sceneList;
  std::vector<std::u16string> backgroundNames;
  // The groups of bu.lst, read once by the core's initialisation.
  BustupList bustupList;
  CGVXXObjectManagerBasic* objectManager = nullptr;
  UDIBFont defaultFont;
  int fontWidth = 0;
  int fontHeight = 0;
  int lineLength = 0;
  float thumbnailRatio = 0.0f;
  int thumbnailWidth = 0;
  int thumbnailHeight = 0;
  int mouseX = 0;
  int mouseY = 0;
  struct DirtyRect {
    int left = 0, top = 0, right = 0, bottom = 0;
  } dirtyRect;
  uint8_t frameChanged = 0;
  uint8_t freeSightEnabled = 0;
  std::vector<int> fixedPositions;
  // Keyed by number (1-9) and letter ('a'-'c').
  std::map<std::pair<int, char16_t>, std::vector<int>> fixedPositionTable;
  int layerActionType = 0;
  int forcedAnimeLevel = 0;
  uint8_t ctrlSkip = 0;
  uint8_t voicePlaying = 0;

  // Player options (saved in the common data).
  int lastSaveSlot = 0;
  int saveSortMode = 0;
  int fullScreen = 0;
  int transitionsEnabled = 0;
  int reservedOption = 0;
  int messageSpeed = 0;
  int autoSpeed = 0;
  uint32_t windowColor = 0;
  uint32_t animationFlags = 0xFFFFFFFFu;
  uint8_t cutInEnabled = 1;
  uint8_t autoExMode = 0;
  uint8_t skipStopsAtChoice = 0;
  uint8_t skipUnread = 0;
  uint8_t voiceAdvanceMode = 0;
  std::vector<uint8_t> optionBytes;

  int coreMode = 0;
  float freeSightPosition = 0.0f;
  int freeSightView = 0;
  int wearOverride = 0;
  // Character i is character number i + 1 of the "bustup setting" keys; wear w is entry w.
  std::vector<std::vector<WearEntry>> wearTable;

  // The game size ("main window" "width" and "height"), which bounds the dirty rectangle.
  int gameWidth = 0;
  int gameHeight = 0;
  // Set by the main window: the cursor in game pixels, false while the window is inactive or
  // the cursor cannot be converted.
  bool (*cursorToGame)(int& x, int& y) = nullptr;
  // The same for a position in client pixels.
  bool (*clientToGame)(int clientX, int clientY, int& x, int& y) = nullptr;
};

CSystemParameter& GetSystemParameter();

// The private font file named in the settings, as a path inside the game folder: false (and a
// log line) for an absolute path or one with a ".." component.
bool ResolvePrivateFontPath(const std::u16string& value, std::u16string& out);
