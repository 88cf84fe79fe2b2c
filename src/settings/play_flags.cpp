// The play-state word lives here so that windows, screens and modes reach it without the core.
#include "settings/play_flags.h"

#include <utility>

PlayFlags& GetPlayFlags() {
  static PlayFlags flags;
  return flags;
}

void ResetPlayFlags() { GetPlayFlags() = PlayFlags{}; }

namespace {

SystemScreenOpener& Opener() {
  static SystemScreenOpener opener;
  return opener;
}

}  // namespace

void SetSystemScreenOpener(SystemScreenOpener opener) { Opener() = std::move(opener); }

bool RequestSystemScreen(int32_t screen) { return Opener() && Opener()(screen); }
