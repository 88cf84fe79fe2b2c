// gvxx.ini contents of any length and shape; every run reads into a fresh object.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "settings/environment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  CEnvironment env;
  if (env.ReadStartupData(bytes)) {
    // A valid file holds four non-empty strings.
    if (env.appId.empty() || env.title.empty() || env.givenName.empty() || env.familyName.empty()) __builtin_trap();
  }
  return 0;
}
