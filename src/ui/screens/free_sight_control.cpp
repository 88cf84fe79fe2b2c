// The free-sight control: its layout, the meter's drag and the knob, the three fixed views and
// the position taken from the standing picture shown.
#include "ui/screens/free_sight_control.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/image_loader.h"
#include "platform/keystate/key_state.h"
#include "scene/bustup_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

namespace {

// Turns mouse and wheel input into the shared zoom view and position, and draws the knob and
// buttons from those same two values. Open has to come first, as it loads the layout and sets the
// base id that HitTest adds to part numbers and that SetHover and Click subtract again. Picking a
// fixed view also moves the free position to match a standing picture, while a meter or wheel move
// switches to the free view. The return values of HitTest and Click tell the embedding screen
// whether to redraw.
constexpr uint32_t kKnobHovered = 1;
constexpr uint32_t kButtonNormal = 1, kButtonHovered = 2, kButtonCurrent = 3;

}  // namespace

bool CFreeSightControl::LoadLayout() {
  if (loaded) return true;
  const ConfigSection* s = GetConfiguration().FindSection(u"free-sight screen");
  if (!GetConfigRect(s, u"meter region", meterLeft, meterTop, meterRight, meterBottom))
    meterLeft = meterTop = meterRight = meterBottom = 0;
  LoadImageFromConfig(s, u"knob", knob);
  LoadImageFromConfig(s, u"face button", face);
  LoadImageFromConfig(s, u"bust button", bust);
  LoadImageFromConfig(s, u"hip button", hip);
  loaded = 1;
  return true;
}

bool CFreeSightControl::Open(int32_t base) {
  LoadLayout();
  const int view = GetSystemParameter().freeSightView;
  if (view >= kFace && view <= kHip) SyncWithBustup();
  baseId = base;
  return true;
}

int32_t CFreeSightControl::MeterHeight() const {
  // Subtracts in 64 bits so extreme layout values cannot overflow; a meter whose bottom lies above
  // its top gets height 0.
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(meterBottom) - meterTop, 0, INT32_MAX));
}

float CFreeSightControl::Clamp(float value) const {
  // Tested first because both range comparisons are false for a NaN, which would otherwise be
  // returned as it is.
  if (std::isnan(value)) return 0.0f;
  if (value < 0.0f) return 0.0f;
  if (value > 1.0f) return 1.0f;
  return value;
}

int32_t CFreeSightControl::GetKnobOffset() const {
  const double offset = std::floor(MeterHeight() * static_cast<double>(Clamp(GetSystemParameter().freeSightPosition)));
  return static_cast<int32_t>(offset);
}

float CFreeSightControl::PositionFromCursor() const {
  const CSystemParameter& sp = GetSystemParameter();
  const int32_t height = MeterHeight();
  if (height <= 0) return Clamp(sp.freeSightPosition);
  // With the meter from row 100 to 300 and the cursor on row 150, this is 50 / 200 = 0.25.
  return Clamp(static_cast<float>((static_cast<double>(sp.mouseY) - meterTop) / height));
}

bool CFreeSightControl::HitTest(int32_t& id, int32_t x, int32_t y) {
  CSystemParameter& sp = GetSystemParameter();
  if (x >= meterLeft && x < meterRight && y >= meterTop && y < meterBottom) {
    id = baseId + kMeter;
    if (!platform::IsConfirmInputHeld()) return false;
    const float p = PositionFromCursor();
    // A held button with an unmoved cursor asks for no redraw and leaves a fixed view in place.
    if (p == sp.freeSightPosition) return false;
    sp.freeSightPosition = p;
    sp.freeSightView = kFreeView;
    sp.AddDirtyRect(0, 0, sp.gameWidth, sp.gameHeight);
    return true;
  }
  // The array order must follow kFace, kBust, kHip, since the index is added to the base id; where
  // buttons overlap, the first one wins.
  const UDIB* buttons[] = {&face, &bust, &hip};
  for (int32_t i = 0; i < 3; ++i) {
    if (buttons[i]->IsOpaqueAt(x, y, 0)) {
      id = baseId + i;
      break;
    }
  }
  return false;
}

bool CFreeSightControl::SetHover(int32_t hovered) {
  const int64_t rel = static_cast<int64_t>(hovered) - baseId;
  const int view = GetSystemParameter().freeSightView;
  bool changed = knob.SelectFrame(rel == kMeter ? kKnobHovered : 0);
  UDIB* buttons[] = {&face, &bust, &hip};
  for (int i = 0; i < 3; ++i) {
    // The chosen view wins over the hover. The free view is 3 and matches no index, so no button
    // then shows as current.
    const uint32_t f = view == i ? kButtonCurrent : rel == i ? kButtonHovered : kButtonNormal;
    changed |= buttons[i]->SelectFrame(f);
  }
  return changed;
}

void CFreeSightControl::Draw(UDIB& destination) {
  destination.Blt(-1, 0, GetKnobOffset(), knob, nullptr, 0);
  for (const UDIB* b : {&face, &bust, &hip}) destination.Blt(-1, 0, 0, *b, nullptr, 0);
}

void CFreeSightControl::Update(UDIB& destination, int32_t hovered) {
  SetHover(hovered);
  Draw(destination);
}

bool CFreeSightControl::Click(int32_t id) {
  CSystemParameter& sp = GetSystemParameter();
  const int64_t rel = static_cast<int64_t>(id) - baseId;
  if (rel >= kFace && rel <= kHip) {
    if (rel == sp.freeSightView) return false;
    sp.freeSightView = static_cast<int>(rel);
    // The view is stored before this call, so a picture that reads it from the system parameters
    // gives the ratio of the new view.
    SyncWithBustup();
    return true;
  }
  if (rel == kMeter) {
    sp.freeSightPosition = PositionFromCursor();
    sp.freeSightView = kFreeView;
    return true;
  }
  return false;
}

void CFreeSightControl::Scroll(double amount) {
  CSystemParameter& sp = GetSystemParameter();
  // The inner clamp turns a stored NaN into 0 before the addition, so the amount still counts; the
  // outer one limits the sum, as 0.75 + 0.5 becomes 1.
  sp.freeSightPosition = Clamp(static_cast<float>(Clamp(sp.freeSightPosition) + amount));
  sp.freeSightView = kFreeView;
}

void CFreeSightControl::SyncWithBustup() {
  CSystemParameter& sp = GetSystemParameter();
  // Without an object manager, or with no zoomable standing picture in the list, the position
  // stays as it was.
  if (!sp.objectManager) return;
  for (UDIBNode* node = sp.objectManager->GetFirstNode(); node != sp.objectManager->GetSentinel(); node = node->next) {
    if (node->type != kLayerBustup) continue;
    const auto* bustup = dynamic_cast<const CBustupObject*>(node->object.get());
    if (bustup && bustup->IsZoomable()) {
      sp.freeSightPosition = Clamp(bustup->GetFreeSightRatio());
      return;
    }
  }
}
