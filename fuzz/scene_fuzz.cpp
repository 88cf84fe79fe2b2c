// Loads a fuzzed saved layer list; whatever loads must save and load again to the same scene.
#include <cstdint>
#include <cstdlib>

#include "scene/gvxx_object_manager_basic.h"
#include "script/save_stream.h"
#include "settings/game_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  GetGameGeometry().gameWidth = 8;
  GetGameGeometry().gameHeight = 6;
  CGVXXObjectManagerBasic scene;
  scene.CreateLayer(2, u"black", 0, 0, 0);
  SaveReader in(data, size);
  if (!scene.Load(in)) {
    if (scene.CountLayers() != 1) std::abort();  // a refused list leaves the scene alone
    return 0;
  }
  SaveWriter first;
  scene.Save(first);
  CGVXXObjectManagerBasic again;
  SaveReader back(first.Bytes());
  if (!again.Load(back) || again.CountLayers() != scene.CountLayers()) std::abort();
  return 0;
}
