// Fuzz target for the save files: an engine core on the headless backends saves one slot and
// the common data once, then each input either damages those files (byte patches and a cut) or
// stands for a whole file body after the right digest, and the core loads the result and runs
// two frames, so that what a load accepts is also updated and drawn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "core/gvxx_core_basic.h"
#include "core/play_flags.h"
#include "platform/clock/manual/manual_clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/display/headless/headless_display.h"
#include "platform/files/files.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

namespace {

class SilentDialogs final : public platform::IDialogs {
 public:
  platform::BoxAnswer MessageBox(void*, const std::u16string&, const std::u16string&, platform::BoxButtons,
                                 platform::BoxIcon) override {
    return platform::BoxAnswer::No;
  }
};

// A saved game with something in every block: sounds, a layer of each kind that loads, a filter.
class FuzzCore : public CGVXXCoreBasic {
 public:
  void Fill() {
    currentBgm = 0;
    loopingSe = {1};
    backgroundVoices = {{0x00420041u, 1}};
    voicePans = {{0x00420041u, -0.5f}};
    syncSize = 2;
    layerManager.CreateLayer(kLayerBackground, u"white", 0, 0, 0);
    layerManager.CreateLayer(kLayerImage, u"black", 10, 20, 0);
    layerManager.AddFilter(kFilterGrayscale, 1, 2, 0);
  }
};

struct Game {
  platform::ScopedHeadless headless;
  platform::ScopedManualClock clock{1000};
  SilentDialogs dialogs;
  FuzzCore* core = nullptr;
  std::vector<uint8_t> slot, common;
  std::string digest;
};

Game* Start() {
  // The folder goes at exit; the core, never released, stays reachable until then.
  static testing_support::TempDir dir;
  auto* game = new Game;
  platform::SetDialogs(&game->dialogs);
  testing_support::ScriptBuilder b;
  b.AddGlobal(u"@a");
  b.AddLocal(u"#l");
  b.String(u"theme");
  b.String(u"*once");
  b.Label(u"boot");
  b.Message(u"hello <b>there</b>", u"Ann");
  b.OptionJump(0, u"boot", u"again");
  b.Command(42);
  b.ToOffset(4, u"boot");
  b.Write();
  GetConfiguration().LoadFromBytes(
      "[system]\r\ndisable audio=1\r\n[main window]\r\nwidth=64\r\nheight=48\r\nthumbnail ratio=0.25\r\n[default volume]\r\nbgm=0.5\r\n");
  CMainWindow& window = GetMainWindow();
  window.screenMode = kScreenModeDesktop;
  window.className = u"GVXX";
  window.registered = true;
  window.Create(u"GVXX", 64, 48, kShowNormal);
  EnterWindowMode(kShowNormal);
  game->core = new FuzzCore;
  if (!game->core->Init()) return game;
  game->core->Fill();
  game->core->MakeThumbnail(true);
  game->core->SaveSlot(1);
  platform::files::ReadWholeFile(u"save\\no001", game->slot);
  platform::files::ReadWholeFile(u"save\\common.dat", game->common);
  const auto& d = GetSystemParameter().scriptDigest;
  game->digest.assign(d.begin(), d.end());
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Reachable for the whole run: the core is never released, so nothing is saved over the
  // fixtures.
  static Game* game = Start();
  if (!game->core || game->slot.empty() || game->common.empty() || size == 0) return 0;
  const bool slot = (data[0] & 1) != 0;
  std::vector<uint8_t> file;
  if (data[0] & 2) {
    // A whole body after the right digest.
    file.assign(game->digest.begin(), game->digest.end());
    file.insert(file.end(), data + 1, data + size);
  } else {
    // The saved file with (offset, value) patches and, when asked, a cut.
    file = slot ? game->slot : game->common;
    std::size_t at = 1;
    if ((data[0] & 4) && size >= 3) {
      const std::size_t cut = static_cast<std::size_t>(data[1] | (data[2] << 8)) % (file.size() + 1);
      file.resize(cut);
      at = 3;
    }
    for (; at + 3 <= size && !file.empty(); at += 3)
      file[static_cast<std::size_t>(data[at] | (data[at + 1] << 8)) % file.size()] = data[at + 2];
  }
  // A plain write: the durable one would sync the disk on every input.
  if (std::FILE* f = std::fopen(slot ? "save/no002" : "save/common.dat", "wb")) {
    if (!file.empty()) std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  const bool loaded = slot ? game->core->LoadSlot(2) : game->core->LoadCommon();
  // The files as saved always load again.
  if (!loaded && file == (slot ? game->slot : game->common)) __builtin_trap();
  for (int frame = 0; frame < 2; ++frame) {
    game->core->Update();
    game->clock.clock.Advance(50);
  }
  // What the frames posted is not kept from one input to the next.
  platform::GetEvents().Clear();
  ResetPlayFlags();
  return 0;
}
