// One resource category's index: base names mapped to where their bytes are (an archive entry or
// a loose file), built from archives first and loose folders after them, plus the alias ("link")
// files that give a second name to an existing resource.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveEntry {
  std::u16string path;  // the archive as listed, or a loose file's relative path ('\' separated)
  int32_t offset = -1;  // inside the archive; -1 for a loose file (the whole file)
  int32_t size = 0;     // inside the archive; 0 for a loose file
};

class CArchiveIndex {
 public:
  // An alias waiting for its target. Where it came from matters: a loose file overrides an alias
  // read from an archive, as it overrides any other archive entry.
  struct PendingLink {
    std::u16string target;
    bool fromArchive = false;
  };
  using FileMap = std::map<std::u16string, ArchiveEntry, std::less<>>;
  using LinkMap = std::map<std::u16string, PendingLink, std::less<>>;

  // Scans "<prefix>*.gva" archives, then "<prefix>*" folders, then resolves the aliases.
  void MakeIndex(const std::u16string& prefix);
  // Registers an archive's entries; -1 when it yields no reader or is refused, else 0.
  int MakeIndex_gva(const std::u16string& archiveName);
  // Registers a folder's files, depth first; false when the path is refused.
  bool MakeIndex_dir(const std::u16string& folderPath);
  // Reads an alias text (offset -1: a whole loose file) and records it under the alias name.
  bool RegisterLinkPool(const std::u16string& aliasName, const std::u16string& filePath, int32_t offset,
                        int32_t size);
  // Resolves aliases in passes until a pass resolves none; true when none is left waiting.
  bool LinkageData();

  const ArchiveEntry* Search(std::u16string_view name) const;
  // Appends every name that begins with the prefix (ASCII letters compared without case), in
  // name order; true when the list is not empty afterwards.
  bool CollectNames(std::u16string_view prefix, std::vector<std::u16string>& list) const;

  const FileMap& Files() const { return files_; }
  const LinkMap& Links() const { return links_; }

 private:
  void Register(const std::u16string& name, ArchiveEntry entry, const char16_t* logFormat);

  FileMap files_;
  LinkMap links_;
  // The folders scanned so far (resolved paths): a folder reached again through a symbolic link
  // is not scanned twice, so links that lead round in a circle end.
  std::set<std::string> scannedFolders_;
};
