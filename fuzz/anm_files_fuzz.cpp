// Fuzzes the anm file loader as a game folder feeds it: the input becomes an animation named
// "fz", a loose file of the "anm" or "define" folder or an entry among others of an "anm" or
// "define" archive; it is loaded by name through the resource manager and, when it loads, run
// as a layer animation on an object and drawn at each step.
//
// Input: one byte choosing the place (low two bits), one byte of base frame (signed), then the
// file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_folder.h"
#include "resources/resource_manager.h"
#include "scene/action_task.h"
#include "scene/animation_definition.h"
#include "scene/dib_object.h"
#include "support/gva_builder.h"

namespace {

class Target : public IGVXXObjectBasic {
 public:
  Target() { image.Create(8, 6, 0xFF00FF00u); }
  bool LoadImage(const char16_t*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::EnterGameFolder();
  if (size < 2) return 0;
  fuzzing::ClearGameFolder();
  const int place = data[0] & 3;
  const int32_t base = static_cast<int8_t>(data[1]);
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string folder = place & 1 ? "define" : "anm";
  if (place < 2) {
    fuzzing::WriteGameFile(folder + "/fz.anm", text);
  } else {
    // Entries before and after it, so that the loader must keep to its own entry's bytes.
    const std::vector<uint8_t> archive = testing_support::BuildArchive(
        3, {{"before.anm", "<layer>", {}}, {"fz.anm", text, {}}, {"after.anm", "</layer>", {}}});
    fuzzing::WriteGameFile(folder + ".gva", std::string(archive.begin(), archive.end()));
  }
  ResetResourceManagerForTesting();

  AnimationDefinition definition;
  definition.Load(u"fz", base);
  Target target;
  UActionTask task;
  if (!task.StartAnimation(u"fz", &target, base)) return 0;
  UDIB screen;
  screen.Create(16, 12, 0);
  for (uint32_t now : {1000u, 1017u, 1033u, 2000u, 5000u, 4000000000u}) {
    const bool running = task.Step(now);
    screen.Blt(-1, 0, 0, *target.GetImage(), nullptr, 0);
    if (!running) break;
  }
  task.Finish();
  if (task.Step(0)) std::abort();  // a finished task ends on its next step
  return 0;
}
