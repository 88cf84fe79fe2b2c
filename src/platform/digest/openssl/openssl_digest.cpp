// MD5 through OpenSSL's EVP interface; files are read in blocks at increasing offsets.
#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "platform/digest/digest.h"
#include "platform/files/files.h"

namespace platform::digest {
namespace {

struct ContextDeleter {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Gives null when the context cannot be allocated or MD5 cannot be initialised, so callers need a
// single check.
Context Start() {
  Context ctx(EVP_MD_CTX_new());
  if (ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) ctx.reset();
  return ctx;
}

// Ends the digest: ctx takes no more data afterwards, and out is left untouched on failure.
bool Finish(EVP_MD_CTX* ctx, std::string& out) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx, md, &len) != 1) return false;
  static const char kHex[] = "0123456789abcdef";
  out.clear();
  for (unsigned int i = 0; i < len; ++i) {
    // The high nibble goes first, so byte 0x3A becomes "3a" and MD5's 16 bytes give 32 characters.
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return true;
}

}  // namespace

bool Md5OfFile(std::u16string_view path, std::string& out) {
  out.clear();
  auto file = files::ReadFile::Open(path);
  if (!file) return false;
  Context ctx = Start();
  if (!ctx) return false;
  std::vector<unsigned char> block(1 << 16);
  uint64_t offset = 0;
  while (true) {
    int64_t n = file->ReadAt(offset, block.data(), block.size());
    if (n < 0) return false;
    // Only a read of zero bytes ends the loop; a short read just advances offset by n. An empty
    // file thus gets the digest of no data.
    if (n == 0) break;
    if (EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(n)) != 1) return false;
    offset += static_cast<uint64_t>(n);
  }
  if (!Finish(ctx.get(), out)) {
    out.clear();
    return false;
  }
  return true;
}

std::string Md5OfBuffer(const void* data, std::size_t size) {
  std::string out;
  Context ctx = Start();
  // The tests short-circuit, so a null context is never used; an empty string is the caller's only
  // sign of failure.
  if (!ctx || EVP_DigestUpdate(ctx.get(), data, size) != 1 || !Finish(ctx.get(), out)) out.clear();
  return out;
}

}  // namespace platform::digest
