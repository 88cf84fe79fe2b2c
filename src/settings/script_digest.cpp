// The script digest over the platform's MD5.
#include "settings/script_digest.h"

#include <algorithm>
#include <string>

#include "platform/digest/digest.h"

bool ComputeScriptDigest(std::array<char, 32>& out) {
  std::string hex;
  if (!platform::digest::Md5OfFile(u"gvxx.dat", hex) || hex.size() != out.size()) return false;
  std::copy(hex.begin(), hex.end(), out.begin());
  return true;
}
