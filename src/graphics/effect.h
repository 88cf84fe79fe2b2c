// The transition set: one operation per transition kind on screen-size 32-bit buffers with a
// progress of 0 to 255. The MMX form rounds as the MMX paths do.
#pragma once

class CEffect {
 public:
  virtual ~CEffect() = default;
};

class CEffectMMX : public CEffect {};
