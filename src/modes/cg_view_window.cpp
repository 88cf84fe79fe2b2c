#include "modes/cg_view_window.h"

bool CCGViewWindow::LoadImage(const char16_t*) { return false; }
void CCGViewWindow::Draw(UDIB&, int32_t, int32_t) {}
void CCGViewWindow::UpdateFrame(UDIB&, UDIB&) {}
bool CCGViewWindow::SetGroup(int32_t newPage, int32_t newGroup) {
  page = newPage;
  group = newGroup;
  return LoadImage(nullptr);
}
int32_t CCGViewWindow::ApplyChoice() { return kClose; }
void CCGViewWindow::ShowEntry() {}
