// One running layer action (straight move, jump arc, shake, throw or key-frame animation),
// held by value in the layer manager's action list and stepped once per frame.
#pragma once

#include <cstdint>

#include "scene/animation_definition.h"

class IDIBObject;
class IGVXXObjectBasic;

enum MotionType : int32_t {
  kMotionNone = 0,
  kMotionMove = 1,
  kMotionArc = 2,
  kMotionShake = 3,
  kMotionThrow = 4,
  kMotionAnimation = 1000,
};

class UActionTask {
 public:
  virtual ~UActionTask() = default;

  // False for a null name or target, or an animation that cannot be read.
  virtual bool StartAnimation(const char16_t* name, IGVXXObjectBasic* target, int32_t baseFrame);
  // Action type 0-3 (motions 1-4), time in tenths of a second; false for a null target.
  virtual bool Start(int32_t actionType, int32_t tenths, int32_t var1, int32_t var2, int32_t count,
                     IGVXXObjectBasic* target);
  // One frame; false when the task is over and is to be removed.
  virtual bool Step(uint32_t now);
  virtual void MarkDirty();
  virtual bool IsActive() const { return motion != kMotionNone; }
  virtual bool IsTarget(const IDIBObject* object) const;
  virtual void RequestStop() { stopFlag = 1; }
  // A pending task gets the stop flag; a running one ends at its end state on its next step.
  virtual void Finish();
  // Stops where it is; removed on its next step.
  virtual void Cancel() { Reset(); }
  virtual void Reset();

  int32_t GetMotion() const { return motion; }
  const AnimationDefinition& GetDefinition() const { return definition; }

 protected:
  int32_t motion = kMotionNone;  // negative while set up but not started
  float time = 0;                // milliseconds
  int32_t count = 0;
  IGVXXObjectBasic* target = nullptr;  // not owned
  int32_t var1 = 0;
  int32_t var2 = 0;
  uint8_t stopFlag = 0;
  uint8_t isAnimation = 0;
  int32_t startX = 0, startY = 0;
  int32_t endX = 0, endY = 0;
  int32_t paramA = 0, paramB = 0;
  uint32_t startTime = 0;
  AnimationDefinition definition;
  uint8_t savedOpacity = 255;

 private:
  void SetupPending(uint32_t now);
  void ComputeLandingPoint();
  void ThrowPoint(float u, int32_t& outX, int32_t& outY) const;
};

// Writes the channels of a key frame into the target's image: view rectangle, position as a
// draw offset about the definition's anchor, opacity, scale and rotation.
void ApplyKeyFrame(const KeyFrame& key, const AnimationDefinition& definition, IGVXXObjectBasic* target);
