// IGVXXCore: the engine core as the shell sees it. The main window creates it, the main loop
// drives it and the window procedure feeds it input; the operations keep their table order.
#pragma once

#include <cstdint>
#include <functional>

class UDIB;

class IGVXXCore {
 public:
  virtual ~IGVXXCore() = default;
  virtual bool Init() = 0;
  // Called once when the main window is destroyed, before the core is deleted.
  virtual void Release() = 0;
  // One pass of the frame; called by the main loop only.
  virtual void Update() = 0;
  // After a pass: the milliseconds until the next pass has work to do, unless input comes
  // first. 0 asks for the next pass after the shortest pause; a core that cannot tell answers 0.
  virtual uint32_t NextFrameDelay() { return 0; }
  // Shows a surface in the main window; null: the frame surface.
  virtual void Present(UDIB* surface) = 0;
  // An engine key code (the window procedure's mapping); at most one is taken per frame.
  virtual void PushButton(int key) = 0;
  // The mouse moved by dx, dy client pixels.
  virtual void OnMouseMove(int dx, int dy) = 0;
  // The user asked to close the window: ask, and close it on yes.
  virtual void ConfirmQuit() = 0;
  virtual void EndReplay() = 0;
  virtual void ShowDebugMonitor() = 0;
  virtual void FeedMonitorMessages() = 0;
  virtual void SetFps(int value) { fps = value; }
  virtual int GetFps() { return fps; }
  virtual void SetShowFps(bool on) { showFps = on; }
  virtual bool GetShowFps() { return showFps; }
  virtual void SetFeedMonitor(bool on) { feedMonitor = on; }
  virtual bool GetFeedMonitor() { return feedMonitor; }
  virtual void SetReportLoadErrors(bool on) { reportLoadErrors = on; }
  virtual bool GetReportLoadErrors() { return reportLoadErrors; }
  virtual bool SaveCommon() = 0;
  virtual bool LoadCommon() = 0;
  virtual bool SaveSlot(int slot) = 0;
  virtual bool LoadSlot(int slot) = 0;

 protected:
  int fps = 0;
  bool showFps = false;
  bool feedMonitor = false;
  bool reportLoadErrors = false;
};

// The process-wide core: set by the main-window creation, cleared when the window procedure
// deletes it. Null before and after.
IGVXXCore* GetGVXXCore();
void SetGVXXCore(IGVXXCore* core);

// Makes the engine core (not yet initialised); null when there is no memory for it.
IGVXXCore* CreateGVXXCore();
// Tests of the shell make a stand-in core instead; an empty function puts the engine core back.
void SetGVXXCoreFactory(std::function<IGVXXCore*()> factory);
