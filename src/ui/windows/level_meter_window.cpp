// The level meter's layout, its climbing animation, drawing and saved values.
#include "ui/windows/level_meter_window.h"

#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "script/save_stream.h"
#include "settings/configuration.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// Keeps a target for the meter and lets the meter strip's current frame stand for the value on
// show. Update compares the two: a fall is shown at once, a rise climbs one frame per step, and
// the level strip follows at half the meter's frame. AddFrameDue asks for the frames that this
// needs. Skip mode, a reset and a loaded save set the strips directly, without the climb.
constexpr uint32_t kStepMs = 50;

}  // namespace

bool CLevelMeterWindow::LoadImage(const char16_t*) {
  const ConfigSection* section = GetConfiguration().FindSection(u"levelmeter window");
  const char16_t* base = ConfigSection::GetString(section, u"base");
  if (!base || !LoadImageByName(base, image)) return false;
  LoadImageFromConfig(section, u"level", levelSprite);
  LoadImageFromConfig(section, u"meter", meterSprite);
  LoadAutoHideSettings(section);
  LoadIcon(section, u"hold icon", u"hold pos", holdIcon);
  lastStepTime = 0;
  level = 0;
  meterTarget = 0;
  int32_t px = 0, py = 0;
  ReadBasePosition(section, px, py);
  SetPosition(px, py);
  ClearHoveredButton();
  return true;
}

void CLevelMeterWindow::SetPosition(int32_t px, int32_t py) {
  IWindow::SetPosition(px, py);
  // The strips' own layout offsets give way to the window's position.
  for (UDIB* sprite : {&levelSprite, &meterSprite}) {
    sprite->offsetX = px;
    sprite->offsetY = py;
  }
  PlaceIcon(holdIcon, px, py);
}

void CLevelMeterWindow::ShowFrame(UDIB& sprite, uint32_t frame) {
  // A refused frame leaves the picture as it was, so no area is marked dirty.
  if (!sprite.SelectFrame(frame)) return;
  GetSystemParameter().AddDirtyRect(sprite.offsetX, sprite.offsetY, sprite.offsetX + sprite.cellWidth,
                                    sprite.offsetY + sprite.cellHeight);
}

void CLevelMeterWindow::Update(bool* changed) {
  if (hideFlags != 0) return;
  IWindowWithSystemButtons::Update(changed);
  const uint32_t shown = meterSprite.frame;
  if (meterTarget < shown) {
    // A fall also replaces the level given to SetLevel: a target of 5 makes it 2.
    level = static_cast<int32_t>(meterTarget / 2);
    ShowFrame(meterSprite, meterTarget);
    ShowFrame(levelSprite, static_cast<uint32_t>(level));
    if (changed) *changed = true;
  } else if (meterTarget > shown) {
    const uint32_t now = platform::TimeMs();
    // The unsigned difference stays right when the millisecond counter wraps. At 50 ms the step
    // still waits; at 51 it is taken.
    if (now - lastStepTime <= kStepMs) return;
    // A target past the strip's last frame is never reached: the step stays where it is.
    ShowFrame(meterSprite, shown + 1);
    ShowFrame(levelSprite, (shown + 1) / 2);
    lastStepTime = now;
    if (changed) *changed = true;
  }
}

void CLevelMeterWindow::AddFrameDue(platform::FrameDue& due) {
  if (hideFlags != 0) return;
  IWindowWithSystemButtons::AddFrameDue(due);
  // These comparisons mirror those in Update and must change with them, or a due step would get no
  // frame.
  if (meterTarget < meterSprite.frame) {
    due.NextFrame();
  } else if (meterTarget > meterSprite.frame) {
    due.Elapsed(lastStepTime, kStepMs + 1);  // a step comes once more than kStepMs have passed
  }
}

void CLevelMeterWindow::Draw(UDIB& target, int32_t dx, int32_t dy) {
  if (!IsVisible()) return;
  holdIcon.picture.SelectFrame(held);
  // While skipping, the strips go straight to the stored values instead of waiting for the steps.
  if (GetPlayFlags().current & kPlaySkip) {
    meterSprite.SelectFrame(meterTarget);
    levelSprite.SelectFrame(static_cast<uint32_t>(level));
  }
  DrawPicture(target, image, dx, dy);
  DrawPicture(target, holdIcon.picture, dx, dy);
  DrawPicture(target, meterSprite, dx, dy);
  DrawPicture(target, levelSprite, dx, dy);
}

// Only stores the values; the strips move later, in Update or in a Draw while skipping. During a
// climb the level strip shows half the meter's frame, not this level.
void CLevelMeterWindow::SetLevel(int32_t newLevel, uint32_t meter) {
  level = newLevel;
  meterTarget = meter;
}

void CLevelMeterWindow::ResetLevel() {
  level = 0;
  meterTarget = 0;
  levelSprite.SelectFrame(0);
  meterSprite.SelectFrame(0);
}

bool CLevelMeterWindow::SaveState(SaveWriter& out) {
  // LoadState reads these three values in the same order. The frame on show is not saved, so a
  // climb in progress is stored as its target.
  out.PutU32(hideFlags);
  out.PutI32(level);
  out.PutU32(meterTarget);
  return true;
}

bool CLevelMeterWindow::LoadState(SaveReader& in) {
  uint32_t flags = 0, meter = 0;
  int32_t newLevel = 0;
  // Reading into locals first leaves the window unchanged when the save data ends early.
  if (!(in.GetU32(flags) && in.GetI32(newLevel) && in.GetU32(meter))) return false;
  hideFlags = flags;
  level = newLevel;
  meterTarget = meter;
  meterSprite.SelectFrame(meterTarget);
  levelSprite.SelectFrame(static_cast<uint32_t>(level));
  return true;
}
