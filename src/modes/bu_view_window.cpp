#include "modes/bu_view_window.h"

bool CBUViewWindow::Open(int32_t, int32_t) { return false; }
void CBUViewWindow::UpdateFrame(UDIB&) {}
int32_t CBUViewWindow::ApplyChoice() { return -1; }
void CBUViewWindow::Scroll(float) {}
std::u16string CBUViewWindow::PictureName() const { return {}; }
