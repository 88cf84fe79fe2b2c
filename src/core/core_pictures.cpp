// Pictures of the frame: the snapshot written on F8. It comes with the snapshot folder; until
// then none is made. (The save thumbnail is made with the save files, core_save.cpp.)
#include "core/gvxx_core_basic.h"

bool CGVXXCoreBasic::SaveSnapshot() { return false; }
