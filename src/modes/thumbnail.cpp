// The scene list.
#include "modes/thumbnail.h"

void CThumbnail::UnlockAll() {}
