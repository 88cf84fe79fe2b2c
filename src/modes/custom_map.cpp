// The custom map: its layout read once, the button layer under the cursor each frame and the
// decision through the optional result table.
#include "modes/custom_map.h"

#include "scene/button_object.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"

bool UCustomMap::Open() {
  if (!loaded) {
    const ConfigSection* section = GetConfiguration().FindSection(u"custom map phase");
    const char16_t* name = ConfigSection::GetString(section, u"result");
    // A missing key gives no variable and no log line; a name that is no variable is logged by
    // the lookup itself.
    result = name ? GetSystemParameter().script.ReferVariable(name) : nullptr;
    GetConfigIntList(section, u"result table", resultTable);
    loaded = true;
  }
  hovering = false;
  hoveredPosition = 0;
  return result != nullptr;
}

void UCustomMap::UpdateHover(UDIB& /*frame*/, UDIB& /*back*/) {
  CSystemParameter& sp = GetSystemParameter();
  hovering = false;
  hoveredPosition = 0;
  if (sp.objectManager == nullptr) return;
  const UDIBNode* end = sp.objectManager->GetSentinel();
  uint32_t position = 0;
  // Every button is given the cursor, shown or hidden, so that each keeps its own hover look;
  // a later one overwrites an earlier one, so the topmost under the cursor wins.
  for (const UDIBNode* node = sp.objectManager->GetFirstNode(); node != nullptr && node != end;
       node = node->next, ++position) {
    if (node->type != kLayerButton) continue;
    auto* button = dynamic_cast<CButtonObject*>(node->object.get());
    if (button == nullptr || !button->UpdateHover(sp.mouseX, sp.mouseY)) continue;
    if (result != nullptr) *result = button->GetValue();
    hovering = true;
    hoveredPosition = position;
  }
}

bool UCustomMap::Decide() {
  if (!hovering) return false;
  if (resultTable.empty() || result == nullptr) return true;
  *result = hoveredPosition < resultTable.size() ? resultTable[hoveredPosition] : -1;
  return true;
}
