// Layer actions: the motion curves are functions of the time elapsed since the motion (or its
// current cycle) started, so that a slow frame never slows a motion down.
#include "scene/action_task.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/main_window.h"
#include "scene/dib_object.h"

namespace {

constexpr float kPi = 3.1415925f;
// The throw's time scale: the whole throw time covers this many units of the gravity formula.
constexpr float kThrowScale = 11.066f;
// The landing point is searched within the throw's own time in steps of 0.1 ms, at most this
// many: a throw of more than 10 s takes proportionally longer steps, so no search stalls a frame.
constexpr int kMaxLandingSteps = 100'000;
constexpr float kLandingStep = 0.1f;

// Truncation toward zero, saturated: the curves may leave the int range on extreme input.
int32_t Trunc(double v) {
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Positions a curve computes, and the offsets and cells an animation writes, stay well inside
// the int range, so that adding a position, an offset and a size for the dirty rectangle and the
// bounds never overflows. No picture comes near these values.
constexpr double kPositionLimit = 1 << 29;
constexpr double kImageLimit = 1 << 28;

int32_t Clamp(double v, double limit) { return Trunc(std::clamp(v, -limit, limit)); }

int32_t Add(int32_t a, int32_t b) { return Clamp(static_cast<double>(a) + static_cast<double>(b), kPositionLimit); }
int32_t ImageValue(double v) { return v == v ? Clamp(v, kImageLimit) : 0; }

uint8_t OpacityByte(double opacity) {
  // An opacity over 100 % or below 0 stays at the nearest end instead of wrapping round.
  const double v = std::floor(opacity * 255.0);
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

}  // namespace

void ApplyKeyFrame(const KeyFrame& key, const AnimationDefinition& definition, IGVXXObjectBasic* target) {
  if (target == nullptr) return;
  UDIB* image = target->GetImage();
  if (image == nullptr) return;
  if (key.flags & KeyFrame::kView) {
    image->cellX = ImageValue(key.viewLeft);
    image->cellY = ImageValue(key.viewTop);
    image->cellWidth = ImageValue(static_cast<double>(key.viewRight) - key.viewLeft);
    image->cellHeight = ImageValue(static_cast<double>(key.viewBottom) - key.viewTop);
  }
  if (key.flags & KeyFrame::kPosition) {
    image->offsetX = ImageValue(static_cast<double>(key.x) - Trunc(std::floor(definition.anchorX * image->cellWidth)));
    image->offsetY = ImageValue(static_cast<double>(key.y) - Trunc(std::floor(definition.anchorY * image->cellHeight)));
  }
  if (key.flags & KeyFrame::kOpacity) image->opacity = OpacityByte(key.opacity);
  if (key.flags & KeyFrame::kScale) image->scale = static_cast<float>(key.scale);
  if (key.flags & KeyFrame::kAngleX) image->angleX = static_cast<float>(key.angleX);
  if (key.flags & KeyFrame::kAngleY) image->angleY = static_cast<float>(key.angleY);
  if (key.flags & KeyFrame::kAngleZ) image->angleZ = static_cast<float>(key.angleZ);
  if (key.flags & (KeyFrame::kAngleX | KeyFrame::kAngleY | KeyFrame::kAngleZ)) image->Setup3D();
}

bool UActionTask::StartAnimation(const char16_t* name, IGVXXObjectBasic* object, int32_t baseFrame) {
  if (name == nullptr || object == nullptr) return false;
  UDIB* image = object->GetImage();
  savedOpacity = image->opacity;
  if (!definition.Load(name, baseFrame)) return false;
  time = 1.0f;
  motion = -kMotionAnimation;
  count = 1;
  target = object;
  var1 = var2 = 0;
  isAnimation = 1;
  KeyFrame first;
  if (definition.GetKeyFrame(0, first)) {
    ApplyKeyFrame(first, definition, target);
    if ((first.flags & KeyFrame::kOpacity) == 0) image->opacity = savedOpacity;
  } else {
    // Frame 0 lies before the animation's first frame: the object waits unseen.
    image->opacity = 0;
  }
  image->frontFrame = static_cast<uint32_t>(definition.frontFrame);
  image->backFrame = static_cast<uint32_t>(definition.backFrame);
  return true;
}

bool UActionTask::Start(int32_t actionType, int32_t tenths, int32_t v1, int32_t v2, int32_t repeat,
                        IGVXXObjectBasic* object) {
  if (object == nullptr) return false;
  savedOpacity = object->GetImage()->opacity;
  time = static_cast<float>(tenths) * 100.0f;
  motion = -(actionType + 1);
  target = object;
  var1 = v1;
  var2 = v2;
  count = repeat;
  isAnimation = 0;
  return true;
}

void UActionTask::ThrowPoint(float u, int32_t& outX, int32_t& outY) const {
  const float a = static_cast<float>(paramB) * kPi / 180.0f;
  const float v = static_cast<float>(paramA);
  outX = Add(startX, Trunc(std::floor(std::cos(a) * v * u)));
  outY = Add(startY, Trunc(std::floor(9.8f * u * u * 0.5f - std::sin(a) * v * u)));
}

void UActionTask::ComputeLandingPoint() {
  endX = startX;
  endY = startY;
  // Without a duration the throw has no time scale: it lands where it starts.
  if (!(time > 0)) return;
  // A throw that does not reach the bottom within its time ends where its curve is then.
  const int32_t bottom = GetMainWindow().gameHeight;
  const float step = std::max(kLandingStep, time / kMaxLandingSteps);
  float tau = 0;
  for (int n = 0; n <= kMaxLandingSteps; ++n) {
    ThrowPoint(tau / time * kThrowScale, endX, endY);
    if (endY >= bottom || tau >= time) return;
    tau += step;
  }
}

void UActionTask::SetupPending(uint32_t now) {
  motion = -motion;
  startX = target != nullptr ? target->GetX() : 0;
  startY = target != nullptr ? target->GetY() : 0;
  endX = startX;
  endY = startY;
  switch (motion) {
    case kMotionMove:
      endX = var1;
      endY = var2;
      count = 1;
      break;
    case kMotionArc:
      endX = Clamp(2.0 * var1 - startX, kPositionLimit);
      paramB = Trunc(static_cast<double>(var2) - startY);
      break;
    case kMotionShake:
      paramA = var1;
      paramB = var2;
      break;
    case kMotionThrow:
      paramA = var1;
      paramB = var2;
      ComputeLandingPoint();
      break;
    default:
      break;
  }
  startTime = now;
  if (stopFlag) Finish();
}

bool UActionTask::Step(uint32_t now) {
  if (motion < 0) SetupPending(now);
  if (motion == kMotionNone) {
    if (target == nullptr) return false;
    UDIB* image = target->GetImage();
    if (isAnimation) {
      KeyFrame last;
      if (definition.GetKeyFrame(definition.end, last)) {
        ApplyKeyFrame(last, definition, target);
        if (last.flags & KeyFrame::kOpacity) savedOpacity = OpacityByte(last.opacity);
      }
      if (!definition.continueFlag) savedOpacity = 0;
    }
    image->opacity = savedOpacity;
    target->SetPosition(endX, endY);
    target->MarkDirty();
    Reset();
    return false;
  }
  if (target == nullptr) return false;

  const uint32_t elapsed = now - startTime;
  float t = time > 0 ? static_cast<float>(elapsed) / time : 1.0f;
  const float dx = static_cast<float>(static_cast<double>(endX) - startX);
  const float dy = static_cast<float>(static_cast<double>(endY) - startY);
  // The arc and the shake repeat: a cycle that ran out starts the next one from here.
  auto nextCycle = [&] {
    if (--count <= 0) {
      target->SetPosition(endX, endY);
    } else {
      t = 0;
      startTime = now;
    }
  };
  switch (motion) {
    case kMotionMove:
      if (t >= 1) {
        target->SetPosition(endX, endY);
      } else {
        target->SetPosition(Add(startX, Trunc(t * dx)), Add(startY, Trunc(t * dy)));
      }
      break;
    case kMotionArc:
      if (t >= 1) {
        nextCycle();
      } else {
        const float m = 2 * t - 1;
        const int32_t x = endX == startX ? startX : Add(startX, Trunc(std::floor(t * dx)));
        const float b = static_cast<float>(paramB);
        target->SetPosition(x, Add(Add(startY, paramB), Trunc(std::floor(-b * m * m))));
      }
      break;
    case kMotionShake:
      if (t >= 1) {
        nextCycle();
      } else {
        const float s = std::sin((2.0f * static_cast<float>(elapsed) / time) * kPi);
        target->SetPosition(Add(startX, Trunc(std::floor(static_cast<float>(paramA) * s))),
                            Add(startY, Trunc(std::floor(static_cast<float>(paramB) * s))));
      }
      break;
    case kMotionThrow:
      if (target->GetDrawY() >= GetMainWindow().gameHeight) {
        target->SetPosition(endX, endY);
      } else {
        int32_t x = 0, y = 0;
        ThrowPoint(t * kThrowScale, x, y);
        target->SetPosition(x, y);
      }
      break;
    case kMotionAnimation: {
      t = 0;
      const double frame = std::floor(static_cast<double>(elapsed) / (1000.0 / definition.fps));
      if (frame > static_cast<double>(definition.end)) {
        Finish();
        break;
      }
      KeyFrame key;
      if (definition.GetKeyFrame(static_cast<int32_t>(frame), key)) {
        ApplyKeyFrame(key, definition, target);
        if ((key.flags & KeyFrame::kOpacity) == 0) target->GetImage()->opacity = savedOpacity;
      }
      break;
    }
    default:
      break;
  }
  MarkDirty();
  if (t >= 1) {
    Reset();
    return false;
  }
  return true;
}

void UActionTask::MarkDirty() {
  if (target != nullptr) target->MarkDirty();
}

bool UActionTask::IsTarget(const IDIBObject* object) const {
  return target != nullptr && static_cast<const IDIBObject*>(target) == object;
}

void UActionTask::Finish() {
  if (motion < 0) {
    stopFlag = 1;
  } else {
    motion = kMotionNone;
  }
}

void UActionTask::Reset() {
  motion = kMotionNone;
  time = 0;
  count = 0;
  target = nullptr;
  startX = startY = endX = endY = 0;
  paramA = paramB = 0;
  startTime = 0;
  stopFlag = 0;
  isAnimation = 0;
}
