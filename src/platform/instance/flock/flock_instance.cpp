// flock-based single instance. The lock dies with the process, so a crashed copy never blocks
// the next start; the socket is re-made by whoever holds the lock.
#include "platform/instance/flock/flock_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string DefaultRuntimeDir(bool& perUser) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  struct stat st{};
  if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) {
    perUser = false;
    return xdg;
  }
  // /tmp is shared by every user: the user id goes into the name so that two users' copies
  // never meet.
  perUser = true;
  return "/tmp";
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SendRaise(const std::string& socketPath) {
  sockaddr_un addr;
  if (!FillAddress(socketPath, addr)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    static const char kRequest[] = "raise\n";
    ssize_t ignored = send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL);
    (void)ignored;
  }
  close(fd);
}

}  // namespace

FlockSingleInstance::FlockSingleInstance(std::string runtimeDir) : runtimeDir_(std::move(runtimeDir)) {}

FlockSingleInstance::~FlockSingleInstance() {
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) close(lockFd_);
}

std::string FlockSingleInstance::BaseName(const std::u16string& appId, bool perUser) {
  // FNV-1a over the UTF-16 code units: the id may hold any character, the name only hex.
  uint64_t h = 14695981039346656037ull;
  for (char16_t c : appId) {
    for (int shift = 0; shift < 16; shift += 8) {
      h ^= static_cast<uint8_t>(c >> shift);
      h *= 1099511628211ull;
    }
  }
  char buf[64];
  if (perUser)
    std::snprintf(buf, sizeof buf, "gvxx-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(h));
  else
    std::snprintf(buf, sizeof buf, "gvxx-%016llx", static_cast<unsigned long long>(h));
  return buf;
}

int FlockSingleInstance::Acquire(const std::u16string& appId) {
  if (lockFd_ >= 0) return 0;
  bool perUser = false;
  std::string dir = runtimeDir_.empty() ? DefaultRuntimeDir(perUser) : runtimeDir_;
  std::string base = dir + "/" + BaseName(appId, perUser);
  lockPath_ = base + ".lock";
  socketPath_ = base + ".sock";

  int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(fd);
    if (err != EWOULDBLOCK) return -1;
    SendRaise(socketPath_);
    return 1;
  }
  lockFd_ = fd;

  // We hold the lock, so a socket file left here belongs to a copy that died.
  sockaddr_un addr;
  if (FillAddress(socketPath_, addr)) {
    unlink(socketPath_.c_str());
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(s, 4) == 0) {
      listenFd_ = s;
    } else if (s >= 0) {
      close(s);
    }
  }
  // Without the socket the name is still held; only the raise request is lost.
  return 0;
}

void FlockSingleInstance::Poll() {
  if (listenFd_ < 0) return;
  for (;;) {
    int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) return;
    // The connection itself is the request; what it says is not waited for.
    char buf[16];
    ssize_t ignored = recv(c, buf, sizeof buf, MSG_DONTWAIT);
    (void)ignored;
    close(c);
    if (handler_) handler_();
  }
}

namespace {
ISingleInstance* g_instanceOverride = nullptr;
}  // namespace

ISingleInstance& GetSingleInstance() {
  static FlockSingleInstance real;
  return g_instanceOverride ? *g_instanceOverride : real;
}

void SetSingleInstance(ISingleInstance* instance) { g_instanceOverride = instance; }

}  // namespace platform
