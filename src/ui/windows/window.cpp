// Positions, the dirty bounds, the hide word and its saved form, shared by every window.
#include "ui/windows/window.h"

#include "script/save_stream.h"
#include "settings/system_parameter.h"

// The drawn place lives in the picture's offset, which the dirty bounds are worked from, so a move
// must set it along with the base position. Visibility is a word of independent bits, saved and
// loaded whole.
void IWindow::SetPosition(int32_t newX, int32_t newY) {
  IGVXXObjectBasic::SetPosition(newX, newY);
  image.offsetX = newX;
  image.offsetY = newY;
}

void IWindow::AddBoundsToDirtyRect() const {
  GetSystemParameter().AddDirtyRect(image.offsetX, image.offsetY, image.offsetX + image.cellWidth,
                                    image.offsetY + image.cellHeight);
}

bool IWindow::SaveState(SaveWriter& out) {
  out.PutU32(hideFlags);
  return true;
}

bool IWindow::LoadState(SaveReader& in) {
  uint32_t flags = 0;
  // Reading into a local leaves hideFlags as it was when the stream runs short.
  if (!in.GetU32(flags)) return false;
  hideFlags = flags;
  return true;
}

// Bit 1 is left alone: 3 becomes 2, so the window stays hidden.
void IWindow::SetShown(bool shown) { hideFlags = shown ? hideFlags & ~1u : hideFlags | 1u; }

void IWindow::SetShownSecondary(bool shown) { hideFlags = shown ? hideFlags & ~2u : hideFlags | 2u; }
