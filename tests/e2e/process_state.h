// What a new process starts with, put back before and after each run of the engine in a test
// program: an earlier run may have left the script loaded, the log open, the resources of its
// game folder indexed, or a mode, skip, auto or the play flags set.
#pragma once

#include "core/play_flags.h"
#include "diagnostics/log_file.h"
#include "resources/resource_manager.h"
#include "settings/system_parameter.h"

namespace e2e {

inline void ResetProcessState() {
  GetLog().Close();
  ResetResourceManagerForTesting();
  CSystemParameter& sp = GetSystemParameter();
  sp.script.Unload();
  sp.fullScreen = 0;
  sp.coreMode = 0;
  sp.ctrlSkip = 0;
  sp.voicePlaying = 0;
  sp.autoExMode = 0;
  sp.skipUnread = 0;
  ResetPlayFlags();
}

}  // namespace e2e
