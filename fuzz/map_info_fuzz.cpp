// Fuzzes the map-information file: the input is the file. A script defines the variables "#tz",
// "#a", "#b" and "#res" so that names can be bound; beside it lies the icon picture "fz_icon".
// The file is read, then worked out at several values of its variables, and every place's
// positions and icons are asked for, including indexes past the counts. A file that was read
// must hold no count at or above the limit.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_folder.h"
#include "modes/map_information.h"
#include "resources/resource_manager.h"
#include "settings/system_parameter.h"
#include "support/bmp_builder.h"
#include "support/script_builder.h"

namespace {

void Prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  if (fuzzing::EnterGameFolder()) {
    const std::vector<uint8_t> bmp = testing_support::MakeBmp32(2, 4, 0xFF2040FFu);
    fuzzing::WriteGameFile("graphics/system/fz_icon.bmp", std::string(bmp.begin(), bmp.end()));
  }
  ResetResourceManagerForTesting();
  testing_support::ScriptBuilder b;
  for (const char16_t* name : {u"#tz", u"#a", u"#b", u"#res"}) b.AddLocal(name);
  b.Label(u"boot");
  b.Command(42);
  static const std::vector<uint8_t> image = b.Build();
  GetSystemParameter().script.InitFromImage(image.data(), image.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  UEXMapConfiguration info;
  if (!info.Parse(data, size)) return 0;
  if (info.PlaceCount() >= UEXMapConfiguration::kCountLimit || info.EventCount() >= UEXMapConfiguration::kCountLimit ||
      info.TimeZoneCount() >= UEXMapConfiguration::kCountLimit)
    std::abort();
  CScript& script = GetSystemParameter().script;
  for (int32_t value : {-1, 0, 1, 2, 15, 1000}) {
    for (const char16_t* name : {u"#tz", u"#a"})
      if (int32_t* v = script.ReferVariable(name)) *v = value;
    if (int32_t* b = script.ReferVariable(u"#b")) *b = value & 1;
    info.Update();
    for (int32_t place = -1; place <= info.PlaceCount(); ++place) {
      int32_t x = 0, y = 0;
      info.GetPlacePosition(place, x, y);
      const std::size_t icons = info.GetPlaceIcons(place).size();
      for (int32_t j = -1; j <= static_cast<int32_t>(icons); ++j) info.GetIconPosition(place, j, x, y);
    }
    info.SetFirstResult(value);
  }
  return 0;
}
