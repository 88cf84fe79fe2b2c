// Any bytes through UDIB::Decode; a picture that decodes is then copied and drawn (scaled and
// rotated too), so that whatever a file puts into the surface state is safe to use.
#include <cstddef>
#include <cstdint>

#include "graphics/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UDIB picture;
  if (!UDIB::Decode(data, size, picture)) return 0;
  UDIB copy(picture);
  UDIB frame;
  if (!frame.Create(64, 48, 0xFF000000)) return 0;
  frame.Blt(-1, 3, 2, copy, nullptr, 0x80808080);
  for (uint32_t i = 0; i < copy.childCount; ++i) copy.children[i].scale = 0.5f;
  copy.scale = 1.5f;
  frame.Blt(2, -5, -5, copy, nullptr, 0);
  copy.angleZ = 30;
  copy.Setup3D();
  frame.Blt(5, 10, 10, copy, nullptr, 0);
  int32_t l, t, r, b;
  copy.GetBounds(l, t, r, b);
  copy.GetMaskValue(1, 1);
  copy.IsOpaqueAt(1, 1, 0);
  return 0;
}
