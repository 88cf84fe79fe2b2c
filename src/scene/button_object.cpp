// Button layers: loading with their "button object" settings, the timed frame pairs and hover.
#include "scene/button_object.h"

#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "settings/configuration.h"
#include "sound/system_sound_bank.h"

// Turns a named picture into a clickable button: loading reads the strip, its hit mask and the
// frame lists, and Update steps through the list for the present hover state. Both lists are flat
// runs of pairs and share one pairIndex, lastTime and duration. UpdateHover changes the list in
// use by setting duration to 0, which lets the next Update act at once and mark the layer dirty
// even when the frame stays the same.
bool CButtonObject::LoadImage(const char16_t* name) {
  if (!LoadImageByName(name, image)) return false;
  const std::u16string base(name);
  if (!LoadImageByName((base + u"_hit").c_str(), hitMask)) return false;

  normFrames.clear();
  onFrames.clear();
  value = -1;
  if (const ConfigSection* section = GetConfiguration().FindSection(u"button object")) {
    image.SetFrameCount(static_cast<uint32_t>(GetConfigInt(section, base)));
    if (!GetConfigIntList(section, base + u" norm", normFrames)) normFrames = {0, -1};
    if (!GetConfigIntList(section, base + u" on", onFrames)) onFrames = {1, -1};
    const std::u16string valueKey = base + u" value";
    if (ConfigSection::GetString(section, valueKey) != nullptr) value = GetConfigInt(section, valueKey);
  }
  hovered = 0;
  pairIndex = 0;
  // A list of one pair starts with 0, so the first Update runs at once and takes that pair's own
  // time, where -1 turns into 0xFFFFFFFF.
  duration = normFrames.size() > 2 ? static_cast<uint32_t>(normFrames[1]) : 0;
  lastTime = platform::TimeMs();
  return true;
}

void CButtonObject::Update(bool* changed) {
  const uint32_t now = platform::TimeMs();
  if (now - lastTime < duration) return;

  const std::vector<int>& list = hovered ? onFrames : normFrames;
  const std::size_t n = list.size();
  ++pairIndex;
  // A pair needs both entries: with four entries index 1 gives 3 and stays, while index 2 gives 5
  // and wraps to 0.
  if (2 * static_cast<std::size_t>(pairIndex) + 1 >= n) pairIndex = 0;
  uint32_t frame = 0;
  uint32_t ms = 0xFFFFFFFFu;
  if (n >= 2) {
    frame = static_cast<uint32_t>(list[2 * pairIndex]);
    ms = static_cast<uint32_t>(list[2 * pairIndex + 1]);
  }
  if (frame < image.frameCount && frame != image.frame) {
    image.SelectFrame(frame);
  } else if (duration != 0) {
    duration = ms;
    lastTime = now;
    return;
  }
  // Reached with a new frame, or on the first step after a load or a hover change.
  MarkDirty();
  if (changed != nullptr) *changed = true;
  duration = ms;
  lastTime = now;
}

void CButtonObject::AddFrameDue(platform::FrameDue& due) { due.Elapsed(lastTime, duration); }

bool CButtonObject::UpdateHover(int32_t atX, int32_t atY) {
  const bool hit = hitMask.IsMaskSet(atX - GetDrawX(), atY - GetDrawY());
  if (hit == (hovered != 0)) return hit;
  if (hit) PlayHoverSound();
  hovered = hit ? 1 : 0;
  duration = 0;
  lastTime = platform::TimeMs();
  return hit;
}

void CButtonObject::PlayHoverSound() { GetSystemSoundBank().Play(u"check"); }
