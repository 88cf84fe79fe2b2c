// The play-state word lives here so that windows, screens and modes reach it without the core.
#include "settings/play_flags.h"

PlayFlags& GetPlayFlags() {
  static PlayFlags flags;
  return flags;
}

void ResetPlayFlags() { GetPlayFlags() = PlayFlags{}; }
