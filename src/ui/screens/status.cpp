// The status screen: its layout of items with their expressions, the page composed at each
// opening from the items whose expressions are non-zero, and the hover over the mode and
// navigation buttons.
#include "ui/screens/status.h"

#include "platform/text/text.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/screens/screen_sound.h"

namespace {

constexpr int32_t kCoreModeTitle = 6;
constexpr uint32_t kButtonDisabledFrame = 2;
// The fifth item of an item's value.
constexpr uint32_t kExpressionItem = 4;

}  // namespace

void UStatus::LoadLayout() {
  const ConfigSection* s = SelectSection(u"status screen");
  itemSprites.clear();
  itemExpressions.clear();
  for (int i = 0; i < kMaxItems; ++i) {
    const std::u16string key = platform::text::Format(u"item%d", i);
    if (!ConfigSection::GetString(s, key)) break;
    UDIB sprite;
    LoadSprite(key.c_str(), sprite);
    std::vector<std::u16string> items;
    GetConfigStringList(s, key, items, kExpressionItem, kExpressionItem + 1);
    itemSprites.push_back(std::move(sprite));
    itemExpressions.push_back(items.empty() ? std::u16string() : std::move(items.front()));
  }
  evaluator.SetScript(&GetSystemParameter().script);
  // Frames 0 normal and 1 hovered of each; the save-mode and status-mode buttons also show
  // frame 2, the load-mode button only when its strip has it.
  LoadStrip(u"save mode", saveModeButton, 3);
  LoadStrip(u"load mode", loadModeButton, 2);
  LoadStrip(u"config mode", configModeButton, 2);
  LoadStrip(u"status mode", statusModeButton, 3);
  LoadStrip(u"back button", backButton, 2);
  LoadStrip(u"title button", titleButton, 2);
  LoadStrip(u"exit button", exitButton, 2);
  SetLoaded();
}

int32_t UStatus::Evaluate(const std::u16string& expression) {
  if (expression.empty()) return 0;
  evaluator.Clear();
  evaluator.SetText(expression);
  UInterpreter::Token scratch;
  // A failed evaluation still gives the operand it left on top.
  evaluator.Evaluate(scratch);
  const int32_t value = evaluator.Operands().empty() ? 0 : evaluator.OperandValue(evaluator.Operands().back());
  evaluator.Clear();
  return value;
}

bool UStatus::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  if (!IsLoaded()) LoadLayout();
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  if (canvas && backdrop) canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  if (LoadSprite(u"base", pagePicture) && canvas) canvas->Blt(-1, 0, 0, pagePicture, nullptr, 0);
  if (!LoadSprite(u"hit table", pagePicture)) pagePicture.Release();

  itemValues.assign(itemSprites.size(), 0);
  for (std::size_t i = 0; i < itemSprites.size(); ++i) {
    itemValues[i] = Evaluate(itemExpressions[i]);
    if (itemValues[i] != 0 && canvas) canvas->Blt(-1, 0, 0, itemSprites[i], nullptr, 0);
  }

  for (UDIB* b : {&saveModeButton, &loadModeButton, &configModeButton, &statusModeButton, &backButton,
                  &titleButton, &exitButton})
    b->SelectFrame(0);
  const CSystemParameter& sp = GetSystemParameter();
  const bool replay = (GetPlayFlags().current & kPlayReplay) != 0;
  const bool actions = sp.objectManager && sp.objectManager->IsActionRunning();
  saveDisabled = sp.coreMode == kCoreModeTitle || replay || actions;
  loadDisabled = replay && loadModeButton.frameCount > kButtonDisabledFrame;
  statusModeButton.SelectFrame(kButtonDisabledFrame);
  if (saveDisabled) saveModeButton.SelectFrame(kButtonDisabledFrame);
  if (loadDisabled) loadModeButton.SelectFrame(kButtonDisabledFrame);
  return true;
}

bool UStatus::Fixed(int32_t id) const {
  return id == kActionToStatus || (id == kActionToSave && saveDisabled) || (id == kActionToLoad && loadDisabled);
}

void UStatus::DrawButtons(UDIB& frame, int32_t id) {
  const struct {
    UDIB* picture;
    int32_t id;
  } buttons[] = {{&saveModeButton, kActionToSave}, {&loadModeButton, kActionToLoad},
                 {&configModeButton, kActionToConfig}, {&statusModeButton, kActionToStatus},
                 {&backButton, kActionBack}, {&titleButton, kActionTitle}, {&exitButton, kActionQuit}};
  for (const auto& b : buttons) {
    if (!Fixed(b.id)) b.picture->SelectFrame(id == b.id ? 1 : 0);
    frame.Blt(-1, 0, 0, *b.picture, nullptr, 0);
  }
}

bool UStatus::Update(UDIB& frame) {
  int32_t id = HitTableValueAtCursor(pagePicture);
  // The status-mode button leads to this screen and a disabled button cannot be chosen; taken
  // before the comparison, so that a cursor resting on one does not redraw every frame.
  if (Fixed(id)) id = -1;
  if (id == selectedId) return true;

  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  DrawButtons(frame, id);
  if (id != -1 && selectedId != kActionNone) GetScreenSound().PlaySystemSound(u"check");
  selectedId = id;
  GetSystemParameter().frameChanged = 1;
  return true;
}
