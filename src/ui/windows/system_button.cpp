// The system buttons' hover test and drawing, the states the subclasses force from the game, and
// the registry that makes the right class for each id.
#include "ui/windows/system_button.h"

#include <exception>
#include <new>
#include <string>

#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/system_sound_bank.h"
#include "ui/windows/window_with_system_buttons.h"

namespace {

// The core modes in which skip, auto and voice replay cannot act: a choice, a target selection
// and the custom map.
bool InChoiceLikeMode() {
  const int mode = GetSystemParameter().coreMode;
  return mode == 3 || mode == 9 || mode == 10;
}

int32_t OnWhen(bool on) { return on ? kButtonOn : kButtonNormal; }

}  // namespace

bool CSystemButton::LoadImage(const char16_t* name) {
  if (!name || !LoadImageByName(name, image)) return false;
  const std::u16string maskName = std::u16string(name) + u"_hit";
  if (!LoadImageByName(maskName.c_str(), hitMask)) return false;
  image.SetFrameCount(4);
  return true;
}

void CSystemButton::Draw(UDIB& target, int32_t x, int32_t y) { target.Blt(-1, x, y, image, nullptr, 0); }

void CSystemButton::SetPosition(int32_t x, int32_t y) {
  x_ = drawX_ = x;
  y_ = drawY_ = y;
  image.offsetX = hitMask.offsetX = x;
  image.offsetY = hitMask.offsetY = y;
}

void CSystemButton::UpdateHover(UDIB& frame, UDIB& back, int32_t* hovered, int32_t x, int32_t y) {
  const int32_t forced = ForcedState();
  if (forced >= 0) state = forced;
  // The mask carries the button's draw offset, so the cursor is tested in game pixels.
  const bool hit = hitMask.IsMaskSet(x, y);
  if (screen_) screen_->AdjustButtonState(&state);
  // A button that is on or disabled keeps that look under the cursor, but still reports itself.
  if (state < kButtonOn) state = hit ? kButtonHovered : kButtonNormal;
  if (hit && hovered) *hovered = id;
  Redraw(frame, back);
}

void CSystemButton::Redraw(UDIB& frame, UDIB& back) {
  // A button whose window was never found is kept by the registry but belongs to no picture:
  // drawing it would put it on the screen where no window is.
  if (!owner_ || !owner_->IsVisible()) return;
  const uint32_t wanted = static_cast<uint32_t>(state);
  if (wanted >= image.frameCount || wanted == image.frame) return;
  image.SelectFrame(wanted);
  // The old frame is erased with the scene under it before the new one is blended on.
  const ImageRect area{image.offsetX, image.offsetY, image.cellWidth, image.cellHeight};
  frame.Blt(kBlendCopy, area.x, area.y, back, &area, 0);
  frame.Blt(-1, 0, 0, image, nullptr, 0);
  if (state == kButtonHovered) GetSystemSoundBank().Play(u"check");
  GetSystemParameter().frameChanged = 1;
}

void CSystemButton::SetState(UDIB& frame, UDIB& back, int32_t newState) {
  state = newState;
  Redraw(frame, back);
}

void CSystemButton::ResetState() {
  state = kButtonNormal;
  if (image.frameCount != 0 && image.frame != 0) image.SelectFrame(0);
}

int32_t CSkipButton::ForcedState() const {
  if (InChoiceLikeMode()) return kButtonDisabled;
  return OnWhen((GetPlayFlags().current & kPlaySkip) != 0);
}

int32_t CAutoButton::ForcedState() const {
  if (InChoiceLikeMode()) return kButtonDisabled;
  return OnWhen((GetPlayFlags().current & kPlayAuto) != 0);
}

int32_t CVoiceButton::ForcedState() const {
  if (InChoiceLikeMode()) return kButtonDisabled;
  return OnWhen(GetSystemParameter().voicePlaying != 0);
}

int32_t CDisableInReplayButton::ForcedState() const {
  return (GetPlayFlags().current & kPlayReplay) ? kButtonDisabled : kButtonNormal;
}

int32_t CQSaveButton::ForcedState() const {
  if (GetPlayFlags().current & kPlayReplay) return kButtonDisabled;
  return OnWhen(platform::TimeMs() < cooldownEnd);
}

void CQSaveButton::AddFrameDue(platform::FrameDue& due) const {
  if (!(GetPlayFlags().current & kPlayReplay)) due.Until(cooldownEnd);
}

int32_t CViewButton::ForcedState() const {
  return OnWhen(id == GetSystemParameter().freeSightView + kButtonViewUp);
}

std::unique_ptr<CSystemButton> CSystemButtonSet::MakeButton(int32_t id) {
  CSystemButton* button = nullptr;
  switch (id) {
    case kButtonSkip: button = new (std::nothrow) CSkipButton(id); break;
    case kButtonAuto: button = new (std::nothrow) CAutoButton(id); break;
    case kButtonVoice: button = new (std::nothrow) CVoiceButton(id); break;
    case kButtonQuickSave:
    case kButtonQuickLoad: button = new (std::nothrow) CQSaveButton(id); break;
    case kButtonSave:
    case kButtonLoad:
    case kButtonStatus:
    case kButtonDress: button = new (std::nothrow) CDisableInReplayButton(id); break;
    case kButtonViewUp:
    case kButtonViewMiddle:
    case kButtonViewDown: button = new (std::nothrow) CViewButton(id); break;
    default: button = new (std::nothrow) CSystemButton(id); break;
  }
  return std::unique_ptr<CSystemButton>(button);
}

CSystemButton* CSystemButtonSet::Create(const char16_t* name, int32_t id, SystemButtonHandler handler,
                                        int32_t x, int32_t y, uint32_t frames) {
  std::unique_ptr<CSystemButton> button = MakeButton(id);
  if (!button || !button->LoadImage(name)) return nullptr;
  button->SetPosition(x, y);
  button->SetFrameCount(frames);
  return Insert(id, std::move(button), std::move(handler));
}

CSystemButton* CSystemButtonSet::Insert(int32_t id, std::unique_ptr<CSystemButton> button,
                                        SystemButtonHandler handler) {
  if (!button) return nullptr;
  try {
    // A second button of an id is refused: windows may already hold the first one.
    auto [it, inserted] = entries_.try_emplace(id);
    if (!inserted) return nullptr;
    it->second.button = std::move(button);
    it->second.handler = std::move(handler);
    return it->second.button.get();
  } catch (const std::exception&) {
    entries_.erase(id);
    return nullptr;
  }
}

CSystemButton* CSystemButtonSet::Find(int32_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second.button.get();
}

SystemButtonHandler CSystemButtonSet::FindHandler(int32_t id) const {
  auto it = entries_.find(id);
  return it == entries_.end() ? SystemButtonHandler{} : it->second.handler;
}

void CSystemButtonSet::AttachScreen(int32_t id, ISystemButtonScreen* screen) {
  if (CSystemButton* button = Find(id)) button->AttachScreen(screen);
}

void CSystemButtonSet::ResetAll() {
  for (auto& [id, entry] : entries_) entry.button->ResetState();
}
