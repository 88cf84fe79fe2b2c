// The system screens (save and load, config, backlog, status, dress, free-sight) as the core
// keeps them: one base and the switcher that knows them by SystemScreenId and runs the open one.
#pragma once

#include <cstdint>
#include <map>

#include "core/play_flags.h"

class ConfigSection;
class UDIB;

// Equal to bits 4 to 7 of the play-state word while that screen is open.
enum SystemScreenId : int32_t {
  kScreenSave = 16,
  kScreenLoad = 32,
  kScreenConfig = 48,
  kScreenBackLog = 64,
  kScreenStatus = 80,
  kScreenDress = 96,
  kScreenFreeSight = 112,
};

// What a screen leaves as its selected id after Act, for the core to carry out. Values 0 to 111
// are the screen's own controls; other negative values mean nothing too.
enum ScreenActionId : int32_t {
  kActionNone = -2,
  kActionToSave = 112,
  kActionToLoad = 113,
  kActionToConfig = 114,
  kActionToStatus = 115,
  kActionResetSettings = 124,
  kActionBack = 125,
  kActionTitle = 126,
  kActionQuit = 127,
  kActionSlot = 1024,  // + slot number
};

class ISystemScreen {
 public:
  ISystemScreen() = default;
  ISystemScreen(const ISystemScreen&) = delete;
  ISystemScreen& operator=(const ISystemScreen&) = delete;
  virtual ~ISystemScreen() = default;

  // Reads the layout when not loaded, keeps the three surfaces, sets the selected id to -2, puts
  // the id into the play-state word and composes the page.
  virtual bool Open(int32_t id, UDIB* backdrop, UDIB* canvas, UDIB* spareLayer) = 0;
  // The per-frame hover test and drawing; true when the frame changed.
  virtual bool Update(UDIB& frame) = 0;
  // Carries out the selected control and leaves a ScreenActionId.
  virtual bool Act() = 0;
  // Clears the open-screen bits, then opens again over the surfaces it holds (false without all
  // three).
  virtual bool Start(int32_t id);
  virtual void SetLoaded() { loaded = 1; }
  virtual bool IsLoaded() const { return loaded != 0; }
  virtual const ConfigSection* SelectSection(const char16_t* name);
  virtual const ConfigSection* GetSection() const { return section; }
  virtual void SetPage(int32_t p) { page = p; }
  virtual int32_t GetPage() const { return page; }
  virtual void SetSelectedId(int32_t id) { selectedId = id; }
  virtual int32_t GetSelectedId() const { return selectedId; }
  virtual void SetBackdrop(UDIB* s) { backdrop = s; }
  virtual UDIB* GetBackdrop() const { return backdrop; }
  virtual void SetCanvas(UDIB* s) { canvas = s; }
  virtual UDIB* GetCanvas() const { return canvas; }
  virtual void SetSpareLayer(UDIB* s) { spareLayer = s; }
  virtual UDIB* GetSpareLayer() const { return spareLayer; }
  // The wheel and the page keys: the backlog by lines, the dress and free-sight screens by a
  // fraction of their range.
  virtual void Scroll(double /*amount*/) {}
  virtual void SetOpenedByScript(bool on) { openedByScript = on ? 1 : 0; }
  virtual bool IsOpenedByScript() const { return openedByScript != 0; }
  // Asked by an attached system button during its hover test; no screen changes the state.
  virtual void AdjustButtonState(int32_t* /*state*/) {}
  // The key's picture of the layout section (name, frames, x, y).
  virtual bool LoadSprite(const char16_t* key, UDIB& surface);

 protected:
  // The common part of every Open: the surfaces, no selection and the id in the play state.
  void BeginOpen(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare);
  // LoadSprite for a strip of which the screen shows frames 0 to framesShown - 1: one declared
  // with fewer frames, or with more than its picture has rows, is refused (released, false).
  bool LoadStrip(const char16_t* key, UDIB& surface, uint32_t framesShown);

  uint8_t loaded = 0;
  uint8_t openedByScript = 0;
  const ConfigSection* section = nullptr;
  int32_t page = 0;
  int32_t selectedId = kActionNone;
  UDIB* backdrop = nullptr;
  UDIB* canvas = nullptr;
  UDIB* spareLayer = nullptr;
};

// The hit-table value at the cursor (CSystemParameter::mouseX, mouseY): 0 to 127 a control,
// negative nothing.
int HitTableValueAtCursor(const UDIB& hitTable);

// A screen whose page is not built yet: it opens over its backdrop, shows nothing of its own and
// passes the core's ids through.
class UPlaceholderScreen : public ISystemScreen {
 public:
  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& /*frame*/) override { return false; }
  bool Act() override;
};

// False for a placeholder: the core opens no screen that has no page yet, so the player is never
// left on an empty screen.
bool HasPage(const ISystemScreen* screen);

class CSystemScreenSwitcher {
 public:
  CSystemScreenSwitcher() = default;
  CSystemScreenSwitcher(const CSystemScreenSwitcher&) = delete;
  CSystemScreenSwitcher& operator=(const CSystemScreenSwitcher&) = delete;
  ~CSystemScreenSwitcher() { DeleteAll(); }

  // Takes ownership; false (nothing kept) for a null screen or an id already present. One
  // object may stand under several ids.
  bool Register(int32_t id, ISystemScreen* screen);
  ISystemScreen* Find(int32_t id) const;
  // From the open screen to the screen of the id, over the same surfaces; true when it opened.
  // A screen that is not there, has no page yet or does not open leaves the open one in place.
  bool Switch(int32_t id);
  void Close();
  // The current screen's Update; false when none is open.
  bool Update(UDIB& frame);
  // Deletes every screen once and empties the map.
  void DeleteAll();

  ISystemScreen* GetCurrent() const { return current; }
  ISystemScreen* GetOpen() const { return current; }
  void SetCurrent(ISystemScreen* screen) { current = screen; }
  const std::map<int32_t, ISystemScreen*>& Screens() const { return screenMap; }

 private:
  ISystemScreen* current = nullptr;
  std::map<int32_t, ISystemScreen*> screenMap;
};
