// File services behind the engine's own paths: backslashes map to '/', existing paths resolve
// without regard to ASCII case, listings are sorted and matched without case, reads happen at an
// offset, and durable writes go through a temporary file, fsync and rename.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// The native (UTF-8, '/'-separated) path for an engine path. Each existing component is matched
// without regard to ASCII case; a component that does not exist is kept as written.
std::string NativePath(std::u16string_view enginePath);

bool Exists(std::u16string_view path);
bool IsDirectory(std::u16string_view path);
std::optional<uint64_t> FileSize(std::u16string_view path);
// The time of the last change of a file's contents, in nanoseconds since the epoch.
std::optional<int64_t> ModificationTime(std::u16string_view path);

// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(std::u16string_view path, std::vector<uint8_t>& out);

// A file opened for reading whose reads never move a shared position (pread), so that several
// readers, on several threads, can share one open file.
class ReadFile {
 public:
  static std::shared_ptr<ReadFile> Open(std::u16string_view path);
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  uint64_t Size() const { return size_; }
  // Reads up to length bytes at offset; returns the count read (less at the end), -1 on error.
  int64_t ReadAt(uint64_t offset, void* buffer, std::size_t length) const;
  // Reads exactly length bytes at offset; false when fewer are there.
  bool ReadExactAt(uint64_t offset, void* buffer, std::size_t length) const;
  int Descriptor() const { return fd_; }
  const std::string& NativePathName() const { return path_; }

 private:
  ReadFile(int fd, uint64_t size, std::string path) : fd_(fd), size_(size), path_(std::move(path)) {}
  int fd_;
  uint64_t size_;
  std::string path_;
};

// Writes the data durably: a temporary file in the same folder, fsync, rename over the old
// file, fsync of the folder. On failure the old file is left as it was.
bool WriteFileDurable(std::u16string_view path, const void* data, std::size_t size);

// Creates (truncates) a file for writing; returns a descriptor or -1. Refuses to follow a
// symbolic link at the final component when noFollow is set.
int CreateForWrite(std::u16string_view path, bool noFollow);

bool CreateDirectory(std::u16string_view path);  // true also when it already exists
bool DeleteFile(std::u16string_view path);
// Renames a file (or folder), replacing a file of the new name.
bool RenameFile(std::u16string_view from, std::u16string_view to);

enum class ListKind { Files, Directories, Both };
// Lists the entries of the folder part of pattern whose names match its last component, where
// '*' matches any run and '?' one character, without regard to ASCII case. Names only (UTF-16),
// sorted case-folded, then by code unit. A symbolic link is listed as what it leads to when
// that lies inside the game folder (the current directory); one that leads out of it, or
// nowhere, is left out, and its name is added to refusedLinks when that is given.
std::vector<std::u16string> List(std::u16string_view pattern, ListKind kind,
                                 std::vector<std::u16string>* refusedLinks = nullptr);

// The resolved absolute path of an existing file or folder (links followed), or empty.
std::string RealPath(std::u16string_view path);
// Whether an existing native path, its links followed, lies inside the game folder (the current
// directory); the resolved path goes to resolved when it does.
bool LeadsInsideGameFolder(const std::string& native, std::string* resolved = nullptr);

// Pattern match of one name ('*' and '?', ASCII case ignored).
bool MatchPattern(std::u16string_view name, std::u16string_view pattern);

// The folder part of an engine path with its separator ("a\b\c.x" -> "a\b\"), or empty.
std::u16string FolderOf(std::u16string_view path);
// The last component of an engine path.
std::u16string NameOf(std::u16string_view path);

}  // namespace platform::files
