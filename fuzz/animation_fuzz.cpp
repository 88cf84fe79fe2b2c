// Parses fuzzed bytes as an anm file and, when they parse, applies its frames to an object and
// draws it (every frame in range has a key frame), then runs it as a layer action to its end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scene/action_task.h"
#include "scene/animation_definition.h"
#include "scene/dib_object.h"
#include "settings/game_window.h"

namespace {

class Target : public IGVXXObjectBasic {
 public:
  Target() { image.Create(8, 6, 0xFF00FF00u); }
  bool LoadImage(const char16_t*) override { return true; }
};

// An animation task over a definition given directly instead of read from the anm category.
class ParsedAnimationTask : public UActionTask {
 public:
  ParsedAnimationTask(const AnimationDefinition& parsed, IGVXXObjectBasic* object) {
    definition = parsed;
    target = object;
    time = 1.0f;
    motion = -kMotionAnimation;
    count = 1;
    isAnimation = 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  GetGameGeometry().gameWidth = 8;
  GetGameGeometry().gameHeight = 6;
  AnimationDefinition def;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!def.Parse(text, size > 0 ? static_cast<int8_t>(data[0]) : 0)) return 0;
  if (def.end >= def.begin) {
    // Every frame of a short animation, and a sample of a long one.
    const int64_t span = static_cast<int64_t>(def.end) - def.begin;
    const int64_t step = span > 64 ? span / 64 : 1;
    Target target;
    UDIB screen;
    screen.Create(8, 6, 0);
    for (int64_t f = def.begin; f <= def.end; f += step) {
      KeyFrame key;
      if (!def.GetKeyFrame(static_cast<int32_t>(f), key)) std::abort();
      ApplyKeyFrame(key, def, &target);
      screen.Blt(-1, 0, 0, *target.GetImage(), nullptr, 0);
    }
  }
  // Run as a layer action: a few frames at once and far apart, then its end state.
  Target target;
  ParsedAnimationTask task(def, &target);
  for (uint32_t now : {1000u, 1033u, 5000u, 4000000000u}) {
    if (!task.Step(now)) return 0;
  }
  task.Finish();
  if (task.Step(0)) std::abort();  // a finished task ends on its next step
  return 0;
}
