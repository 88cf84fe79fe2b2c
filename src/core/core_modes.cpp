// The choice window and the extra modes (title, map, target, custom map, museum) as the keys
// reach them. The modes come later; until then each entry does nothing and answers false.
#include "core/gvxx_core_basic.h"

bool CGVXXCoreBasic::BeginTarget() { return false; }
bool CGVXXCoreBasic::BeginMap() { return false; }
bool CGVXXCoreBasic::BeginCustomMap() { return false; }
bool CGVXXCoreBasic::BeginTitle() { return false; }
bool CGVXXCoreBasic::StepTarget() { return false; }
bool CGVXXCoreBasic::StepTitle() { return false; }
bool CGVXXCoreBasic::StepMap() { return false; }
bool CGVXXCoreBasic::StepCustomMap() { return false; }
void CGVXXCoreBasic::OnReplayInput(int32_t /*input*/) {}
bool CGVXXCoreBasic::ClosePlace() { return false; }
bool CGVXXCoreBasic::ToggleViewerOption() { return false; }
bool CGVXXCoreBasic::MuseumScrollBack(double /*amount*/) { return false; }
bool CGVXXCoreBasic::MuseumScrollForward(double /*amount*/) { return false; }
