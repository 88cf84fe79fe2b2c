// The process-wide core pointer.
#include "core/gvxx_core.h"

namespace {
IGVXXCore* g_core = nullptr;
}  // namespace

IGVXXCore* GetGVXXCore() { return g_core; }
void SetGVXXCore(IGVXXCore* core) { g_core = core; }
