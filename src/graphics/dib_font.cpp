// The font context.
#include "graphics/dib_font.h"

bool UDIBFont::Create(int, int, const char16_t*, const char16_t*) { return true; }
