// Pictures of the frame: the thumbnail stored with a save and the snapshot written on F8. Both
// come with the save files and the snapshot folder; until then neither is made.
#include "core/gvxx_core_basic.h"

bool CGVXXCoreBasic::MakeThumbnail(bool /*withWindows*/) { return false; }

bool CGVXXCoreBasic::SaveSnapshot() { return false; }
