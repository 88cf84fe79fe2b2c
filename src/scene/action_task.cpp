// Layer actions. The motion curves and the key-frame animations are built with their own work;
// until then a started action goes straight to its end state on its first step, and an
// animation cannot be started.
#include "scene/action_task.h"

#include "scene/dib_object.h"

bool UActionTask::StartAnimation(const char16_t*, IGVXXObjectBasic*, int32_t) { return false; }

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

bool UActionTask::Step(uint32_t now) {
  if (motion < 0) {
    motion = -motion;
    startX = endX = target != nullptr ? target->GetX() : 0;
    startY = endY = target != nullptr ? target->GetY() : 0;
    if (motion == kMotionMove) {
      endX = var1;
      endY = var2;
      count = 1;
    }
    startTime = now;
    motion = kMotionNone;
  }
  if (target == nullptr) return false;
  target->GetImage()->opacity = savedOpacity;
  target->SetPosition(endX, endY);
  target->MarkDirty();
  Reset();
  return false;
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
