// POSIX implementation of the file services.
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/text/text.h"

namespace platform::files {
namespace {

// Opens, reads, writes, lists and renames files named by engine paths, which are UTF-16, take
// either slash and ignore ASCII case. NativePath turns such a path into the UTF-8 name that exists
// on disk, and the functions that touch the disk go through it first. Relative paths start at the
// working directory, which also serves as the game folder when List decides whether to follow a
// link. Failures come back as false, an empty result, null or -1, not as exceptions of this code's
// own.
bool IsSep(char16_t c) { return c == u'\\' || c == u'/'; }

// Folds only A to Z; the bytes of other UTF-8 characters must be identical.
bool AsciiEqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Looks at the entry itself, not a link's target, so a dangling link still counts as present and
// NativePath keeps its name.
bool LExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Finds the entry of dir whose name equals name without regard to ASCII case (the first in
// sorted order when several do).
std::optional<std::string> FindNoCase(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> hits;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (AsciiEqualNoCase(n, name)) hits.push_back(n);
  }
  closedir(d);
  if (hits.empty()) return std::nullopt;
  // readdir gives no fixed order; sorting by bytes makes the choice repeatable, with "Save" ahead
  // of "save".
  std::sort(hits.begin(), hits.end());
  return hits.front();
}

// Flushes the folder's own entries, which is where a rename is recorded. An empty name means the
// working directory.
int FsyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = fsync(fd);
  close(fd);
  return r;
}

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives the empty string, which FsyncFolder takes
// as the working directory.
std::string NativeFolderOf(const std::string& native) {
  auto pos = native.rfind('/');
  if (pos == std::string::npos) return std::string();
  return native.substr(0, pos == 0 ? 1 : pos);
}

}  // namespace

// Resolves one component at a time against what is on disk: with data/Maps present,
// "DATA\maps\new.dat" becomes "data/Maps/new.dat". A name that is not found keeps its spelling, so
// the result also serves for files about to be created.
std::string NativePath(std::u16string_view enginePath) {
  // Split into components on either separator.
  std::vector<std::u16string> parts;
  std::u16string current;
  // Only a leading '/' makes the path absolute; a leading backslash is dropped like an empty
  // component.
  bool absolute = !enginePath.empty() && enginePath[0] == u'/';
  for (char16_t c : enginePath) {
    if (IsSep(c)) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::string result = absolute ? "/" : "";
  bool stillResolving = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string comp = text::ToUtf8(parts[i]);
    std::string candidate = result + comp;
    // An exact match wins, and the folder is searched only when there is none. After the first
    // component that is not found, the rest are appended as spelled, with no more searches.
    if (stillResolving && comp != "." && comp != ".." && !LExists(candidate)) {
      auto found = FindNoCase(result.empty() ? "." : result, comp);
      if (found) {
        candidate = result + *found;
      } else {
        stillResolving = false;
      }
    }
    result = candidate;
    if (i + 1 < parts.size()) result += '/';
  }
  // Keeps a closing separator, "saves\" becoming "saves/", without doubling the one in "/".
  if (!enginePath.empty() && IsSep(enginePath.back()) && !result.empty() && result.back() != '/') result += '/';
  return result;
}

// Follows links, so a dangling link does not exist here.
bool Exists(std::u16string_view path) {
  struct stat st;
  return stat(NativePath(path).c_str(), &st) == 0;
}

bool IsDirectory(std::u16string_view path) {
  struct stat st;
  return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only regular files have a size here; a folder gives nullopt, as a missing file does.
std::optional<uint64_t> FileSize(std::u16string_view path) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

std::optional<int64_t> ModificationTime(std::u16string_view path) {
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // Nanoseconds since the Unix epoch: 2 s and 5 ns give 2000000005.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Replaces the contents of out even on failure, when it ends up empty. An empty file is a success.
bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out) {
  out.clear();
  auto f = ReadFile::Open(path);
  if (!f) return false;
  out.resize(static_cast<std::size_t>(f->Size()));
  if (out.empty()) return true;
  int64_t n = f->ReadAt(0, out.data(), out.size());
  if (n < 0) {
    out.clear();
    return false;
  }
  // The buffer was sized at opening; a file cut short since then yields only the bytes actually
  // read.
  out.resize(static_cast<std::size_t>(n));
  return true;
}

std::shared_ptr<ReadFile> ReadFile::Open(std::u16string_view path) {
  std::string native = NativePath(path);
  int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Checks the opened descriptor, not the path, so type and size belong to the very file that will
  // be read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::shared_ptr<ReadFile>(new ReadFile(fd, static_cast<uint64_t>(st.st_size), native));
}

ReadFile::~ReadFile() {
  if (fd_ >= 0) close(fd_);
}

// Returns fewer bytes than asked only at the end of the file, and -1 on an error. pread leaves the
// file position alone, so reads at different offsets do not disturb each other.
int64_t ReadFile::ReadAt(uint64_t offset, void* buffer, std::size_t length) const {
  std::size_t done = 0;
  auto* dst = static_cast<uint8_t*>(buffer);
  while (done < length) {
    ssize_t n = pread(fd_, dst + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

bool ReadFile::ReadExactAt(uint64_t offset, void* buffer, std::size_t length) const {
  // Subtracting avoids the overflow that offset + length could have. With size 100 and offset 90,
  // a length of 10 passes and 11 is refused.
  if (offset > size_ || length > size_ - offset) return false;
  return ReadAt(offset, buffer, length) == static_cast<int64_t>(length);
}

// Writes a temporary file, flushes it and renames it over the target, so the target's name leads
// to the old contents or the complete new ones, never to half a file.
bool WriteFileDurable(std::u16string_view path, const void* data, std::size_t size) {
  std::string native = NativePath(path);
  std::string folder = NativeFolderOf(native);
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  // Sits beside the target because rename cannot cross file systems. Process id and random digits
  // keep writers apart, and O_EXCL refuses a name already taken.
  std::string temp = native + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(rng() & 0xFFFFFF);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  const auto* src = static_cast<const uint8_t*>(data);
  std::size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = write(fd, src + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // missing contents.
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), native.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  FsyncFolder(folder);
  return true;
}

// Returns a descriptor the caller must close, or -1. Existing contents are gone at once, and
// noFollow refuses a link only as the last component.
int CreateForWrite(std::u16string_view path, bool noFollow) {
  std::string native = NativePath(path);
  int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  if (noFollow) flags |= O_NOFOLLOW;
  return open(native.c_str(), flags, 0644);
}

// Makes one level only; the parent must exist. A folder already there counts as success, a file of
// that name does not.
bool CreateDirectory(std::u16string_view path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (mkdir(native.c_str(), 0755) == 0) return true;
  struct stat st;
  // errno is tested first because stat may overwrite it.
  return errno == EEXIST && stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(std::u16string_view path) { return unlink(NativePath(path).c_str()) == 0; }

// An existing target file is replaced, including one whose name differs only in ASCII case, since
// NativePath resolves to it.
bool RenameFile(std::u16string_view from, std::u16string_view to) {
  return std::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool MatchPattern(std::u16string_view name, std::u16string_view pattern) {
  // Iterative wildcard match with backtracking to the last '*'.
  std::size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || text::AsciiLower(pattern[p]) == text::AsciiLower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      // The star starts by matching nothing; its place is remembered for later retries.
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      // On a mismatch the last star takes one more character. "a1.sav" against "*.sav" retries
      // from 'a', then '1', until ".sav" lines up.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// Keeps the separator, so FolderOf followed by NameOf gives the path again: "maps\a.dat" splits
// into "maps\" and "a.dat".
std::u16string FolderOf(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSep(path[i - 1])) return std::u16string(path.substr(0, i));
  }
  return std::u16string();
}

std::u16string NameOf(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSep(path[i - 1])) return std::u16string(path.substr(i));
  }
  return std::u16string(path);
}

// The path must exist, because realpath resolves every component; otherwise the result is empty.
std::string RealPath(std::u16string_view path) {
  char resolved[PATH_MAX];
  std::string native = NativePath(path);
  if (!realpath(native.empty() ? "." : native.c_str(), resolved)) return std::string();
  return resolved;
}

bool LeadsInsideGameFolder(const std::string& native, std::string* resolved) {
  char folder[PATH_MAX];
  char target[PATH_MAX];
  if (!realpath(".", folder) || !realpath(native.empty() ? "." : native.c_str(), target)) return false;
  std::string base(folder);
  // The closing slash stops a sibling from matching: "/game2/x" does not begin with "/game/". The
  // folder itself is not counted as inside either.
  if (base != "/") base += '/';
  if (std::strncmp(target, base.c_str(), base.size()) != 0) return false;
  if (resolved) *resolved = target;
  return true;
}

// Wildcards work only in the last component, and names come back without their folder. A folder
// that cannot be opened gives an empty list.
std::vector<std::u16string> List(std::u16string_view pattern, ListKind kind,
                                 std::vector<std::u16string>* refusedLinks) {
  std::vector<std::u16string> names;
  std::u16string folder = FolderOf(pattern);
  std::u16string namePattern = NameOf(pattern);
  std::string nativeFolder = folder.empty() ? std::string(".") : NativePath(folder);
  DIR* d = opendir(nativeFolder.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string full = nativeFolder + (nativeFolder.back() == '/' ? "" : "/") + n;
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      std::string target;
      // stat overwrites st with the target's data, so the kind tests below judge what the link
      // leads to. Links that dangle or lead outside are skipped, and reported only if their name
      // matches.
      if (!LeadsInsideGameFolder(full, &target) || stat(target.c_str(), &st) != 0) {
        if (refusedLinks && MatchPattern(text::FromUtf8(n), namePattern)) refusedLinks->push_back(text::FromUtf8(n));
        continue;
      }
    }
    bool isDir = S_ISDIR(st.st_mode);
    bool isFile = S_ISREG(st.st_mode);
    if (kind == ListKind::Files && !isFile) continue;
    if (kind == ListKind::Directories && !isDir) continue;
    if (kind == ListKind::Both && !isFile && !isDir) continue;
    std::u16string wide = text::FromUtf8(n);
    if (MatchPattern(wide, namePattern)) names.push_back(wide);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    int c = text::CompareNoCase(a, b);
    if (c != 0) return c < 0;
    // Names equal but for case still need a fixed order, whatever readdir delivered.
    return a < b;
  });
  return names;
}

}  // namespace platform::files
