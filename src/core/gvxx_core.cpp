// The process-wide core pointer and the making of the core.
#include "core/gvxx_core.h"

#include <new>
#include <utility>

#include "core/gvxx_core_basic.h"

namespace {
IGVXXCore* g_core = nullptr;

// Constructed on first use, so a factory can be set however early the call comes.
std::function<IGVXXCore*()>& Factory() {
  static std::function<IGVXXCore*()> factory;
  return factory;
}
}  // namespace

IGVXXCore* GetGVXXCore() { return g_core; }
void SetGVXXCore(IGVXXCore* core) { g_core = core; }

IGVXXCore* CreateGVXXCore() {
  // An empty function tests false here, which is how clearing the factory brings the engine core
  // back.
  if (Factory()) return Factory()();
  return new (std::nothrow) CGVXXCoreBasic;
}

void SetGVXXCoreFactory(std::function<IGVXXCore*()> factory) { Factory() = std::move(factory); }
