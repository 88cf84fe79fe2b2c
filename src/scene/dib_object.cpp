// Default behaviour of the drawable bases and the object state record of the save slots.
#include "scene/dib_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/image_loader.h"
#include "script/save_stream.h"
#include "settings/system_parameter.h"

void IDIBObject::Update(bool*) {}

void IDIBObject::AddFrameDue(platform::FrameDue&) {}

void IDIBObject::SetPosition(int32_t newX, int32_t newY) {
  x = drawX = newX;
  y = drawY = newY;
}

bool IGVXXObjectBasic::LoadImage(const char16_t* name) { return LoadImageByName(name, image); }

void IGVXXObjectBasic::Draw(UDIB& destination, int32_t atX, int32_t atY) {
  destination.Blt(-1, atX + GetDrawX(), atY + GetDrawY(), image, nullptr, 0);
}

void IGVXXObjectBasic::StopMotion(bool) {}

namespace {

// A position plus a bound, kept inside the int range: a script or a damaged save may place an
// object anywhere an int reaches.
int32_t SaturatedSum(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Scale and angles reach the projection's integer conversions: a record with values no drawing
// ever produced is refused rather than handed to them.
bool PlausibleTransform(float scale, float ax, float ay, float az) {
  auto angle = [](float v) { return std::isfinite(v) && std::fabs(v) <= IGVXXObjectBasic::kMaxAngle; };
  return angle(ax) && angle(ay) && angle(az) && std::isfinite(scale) &&
         std::fabs(scale) <= IGVXXObjectBasic::kMaxScale;
}

}  // namespace

void IGVXXObjectBasic::MarkDirty() {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  image.GetBounds(left, top, right, bottom);
  const int32_t dx = GetDrawX();
  const int32_t dy = GetDrawY();
  GetSystemParameter().AddDirtyRect(SaturatedSum(left, dx), SaturatedSum(top, dy), SaturatedSum(right, dx),
                                    SaturatedSum(bottom, dy));
}

bool IGVXXObjectBasic::SaveState(SaveWriter& out) {
  out.PutI32(x);
  out.PutI32(y);
  out.PutI32(drawX);
  out.PutI32(drawY);
  out.PutI32(image.offsetX);
  out.PutI32(image.offsetY);
  out.PutI32(image.cellX);
  out.PutI32(image.cellY);
  out.PutI32(image.cellWidth);
  out.PutI32(image.cellHeight);
  out.PutU32(image.frame);
  out.PutU32(image.frameCount);
  out.PutI32(image.blendMode);
  out.PutU8(image.opacity);
  out.PutU8(0);
  out.PutU8(0);
  out.PutU8(0);
  out.PutF32(image.scale);
  out.PutF32(image.angleX);
  out.PutF32(image.angleY);
  out.PutF32(image.angleZ);
  out.PutU32(image.frontFrame);
  out.PutU32(image.backFrame);
  return true;
}

bool IGVXXObjectBasic::LoadState(SaveReader& in) {
  int32_t px = 0, py = 0, pdx = 0, pdy = 0, offX = 0, offY = 0, cell[4] = {}, mode = 0;
  uint32_t frame = 0, frameCount = 0, front = 0, back = 0;
  uint8_t opacity = 0, padding[3] = {};
  float scale = 0, ax = 0, ay = 0, az = 0;
  bool ok = in.GetI32(px) && in.GetI32(py) && in.GetI32(pdx) && in.GetI32(pdy) &&
            in.GetI32(offX) && in.GetI32(offY) && in.GetI32(cell[0]) && in.GetI32(cell[1]) &&
            in.GetI32(cell[2]) && in.GetI32(cell[3]) && in.GetU32(frame) &&
            in.GetU32(frameCount) && in.GetI32(mode) && in.GetU8(opacity) &&
            in.GetBytes(padding, sizeof padding) && in.GetF32(scale) && in.GetF32(ax) &&
            in.GetF32(ay) && in.GetF32(az) && in.GetU32(front) && in.GetU32(back);
  if (!ok) return false;
  if (!PlausibleTransform(scale, ax, ay, az)) {
    in.Fail();
    return false;
  }
  x = px;
  y = py;
  drawX = pdx;
  drawY = pdy;
  // No drawing makes a draw offset beyond this; the image's bounds add its cell to it.
  constexpr int32_t kOffsetLimit = 1 << 28;
  image.offsetX = std::clamp(offX, -kOffsetLimit, kOffsetLimit);
  image.offsetY = std::clamp(offY, -kOffsetLimit, kOffsetLimit);
  // The stored cell is not applied: an animation may have narrowed it, and the frame's full
  // cell is what a reloaded layer shows.
  image.SetFrameCount(frameCount);
  image.SelectFrame(frame);
  image.scale = scale;
  image.angleX = ax;
  image.angleY = ay;
  image.angleZ = az;
  image.opacity = opacity;
  image.blendMode = mode;
  image.frontFrame = front;
  image.backFrame = back;
  image.Setup3D();
  return true;
}
