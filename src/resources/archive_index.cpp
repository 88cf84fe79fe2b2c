// The category scan: archives, loose folders and alias files into one index. Entries are checked
// against the archive's real size here, since the readers only report what the index says.
#include "resources/archive_index.h"

#include <algorithm>
#include <new>
#include <set>

#include "diagnostics/log_file.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "resources/gva_index.h"

namespace {

// Names were converted into buffers of 260 code units, terminator included.
constexpr std::size_t kMaxNameUnits = 259;

std::u16string NameFromCp932(std::string_view bytes) {
  std::u16string name = platform::text::FromCp932(bytes);
  if (name.size() > kMaxNameUnits) name.resize(kMaxNameUnits);
  return name;
}

// False for an absolute path (a leading separator or a drive) or one that climbs with "..".
bool StaysInGameFolder(std::u16string_view path) {
  if (!path.empty() && (path[0] == u'\\' || path[0] == u'/')) return false;
  if (path.size() >= 2 && path[1] == u':') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of(u"\\/", start);
    if (end == std::u16string_view::npos) end = path.size();
    if (path.substr(start, end - start) == u"..") return false;
    start = end + 1;
  }
  return true;
}

bool IsTrailingBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// A symbolic link that leads out of the game folder (or nowhere) is left out of every scan.
void LogRefusedLinks(const char16_t* who, const std::u16string& folder, const std::vector<std::u16string>& names) {
  for (const std::u16string& name : names)
    GetLog().Print(kLogWarning, u"%s : ゲームフォルダの外を指すリンクです : %s\n", who, (folder + name).c_str());
}

}  // namespace

void CArchiveIndex::MakeIndex(const std::u16string& prefix) {
  using platform::files::ListKind;
  scannedFolders_.clear();
  std::vector<std::u16string> refused;
  for (const std::u16string& name : platform::files::List(prefix + u"*.gva", ListKind::Files, &refused)) {
    MakeIndex_gva(name);
  }
  for (const std::u16string& name : platform::files::List(prefix + u"*", ListKind::Directories, &refused)) {
    MakeIndex_dir(name);
  }
  std::sort(refused.begin(), refused.end());
  refused.erase(std::unique(refused.begin(), refused.end()), refused.end());
  LogRefusedLinks(u"CArchiveIndex::MakeIndex", platform::files::FolderOf(prefix), refused);
  LinkageData();
}

void CArchiveIndex::Register(const std::u16string& name, ArchiveEntry entry, const char16_t* logFormat) {
  auto it = files_.find(name);
  if (it != files_.end()) {
    GetLog().Print(kLogDebug, logFormat, name.c_str(), it->second.path.c_str(), entry.path.c_str());
    it->second = std::move(entry);
  } else {
    files_.emplace(name, std::move(entry));
  }
}

int CArchiveIndex::MakeIndex_gva(const std::u16string& archiveName) {
  if (!StaysInGameFolder(archiveName)) {
    GetLog().Print(kLogWarning, u"CArchiveIndex::MakeIndex_gva : ゲームフォルダの外のパスです : %s\n",
                   archiveName.c_str());
    return -1;
  }
  int version = ProbeArchiveVersion(archiveName);
  std::unique_ptr<IGVAIndex> reader;
  if (version <= 0 || !CreateArchiveReader(version, reader)) {
    GetLog().Print(kLogWarning,
                   version == 0 ? u"CArchiveIndex::MakeIndex_gva : アーカイブが開けません : %s\n"
                                : u"CArchiveIndex::MakeIndex_gva : アーカイブではありません : %s\n",
                   archiveName.c_str());
    return -1;
  }
  int count = reader->Open(archiveName);
  if (reader->IsDamaged()) {
    GetLog().Print(kLogWarning, u"CArchiveIndex::MakeIndex_gva : アーカイブが壊れています : %s\n",
                   archiveName.c_str());
  }
  const uint64_t fileSize = reader->FileSize();
  for (int i = 0; i < count; ++i) {
    const char* rawName = nullptr;
    uint32_t offset = 0, size = 0;
    if (!reader->GetEntry(i, &rawName, &offset, &size)) {
      GetLog().Print(kLogWarning, u"CArchiveIndex::MakeIndex_gva : 不正なエントリです : %s\t[%d]\n",
                     archiveName.c_str(), i);
      break;
    }
    if (offset == 0) continue;
    std::u16string name = NameFromCp932(rawName);
    // Offsets and sizes are held as signed 32-bit values: anything larger, or a run past the end
    // of the file, would read outside the entry.
    if (offset > INT32_MAX || size > INT32_MAX || static_cast<uint64_t>(offset) + size > fileSize) {
      GetLog().Print(kLogWarning, u"CArchiveIndex::MakeIndex_gva : エントリがファイルの範囲外です : %s\t[%s]\n",
                     name.c_str(), archiveName.c_str());
      continue;
    }
    std::size_t dot = name.find(u'.');
    if (dot != std::u16string::npos) {
      bool isLink = name.compare(dot + 1, std::u16string::npos, u"link") == 0;
      name.resize(dot);
      if (isLink) {
        RegisterLinkPool(name, archiveName, static_cast<int32_t>(offset), static_cast<int32_t>(size));
      }
    }
    Register(name, ArchiveEntry{archiveName, static_cast<int32_t>(offset), static_cast<int32_t>(size)},
             u"CArchiveIndex::MakeIndex_gva : 既に登録されたファイルです ： %s\t[%s -> %s]\n");
  }
  return 0;
}

bool CArchiveIndex::MakeIndex_dir(const std::u16string& folderPath) {
  if (!StaysInGameFolder(folderPath)) {
    GetLog().Print(kLogWarning, u"CArchiveIndex::MakeIndex_dir : ゲームフォルダの外のパスです : %s\n",
                   folderPath.c_str());
    return false;
  }
  const std::string real = platform::files::RealPath(folderPath);
  if (!real.empty() && !scannedFolders_.insert(real).second) return true;
  using platform::files::ListKind;
  std::vector<std::u16string> refused;
  // The original listed "*.*", which on its system also matches names without a dot.
  for (const std::u16string& name : platform::files::List(folderPath + u"\\*", ListKind::Both, &refused)) {
    if (name.empty() || name[0] == u'.') continue;
    std::u16string fullPath = folderPath + u"\\" + name;
    if (platform::files::IsDirectory(fullPath)) {
      MakeIndex_dir(fullPath);
      continue;
    }
    std::u16string base = name;
    std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string::npos) {
      base.resize(dot);
      if (name.compare(dot + 1, std::u16string::npos, u"link") == 0) {
        RegisterLinkPool(base, fullPath, -1, 0);
        continue;
      }
    }
    // A loose file overrides an alias read from an archive, which would otherwise be resolved
    // after the folders and win.
    auto pending = links_.find(base);
    if (pending != links_.end() && pending->second.fromArchive) links_.erase(pending);
    Register(base, ArchiveEntry{fullPath, -1, 0},
             u"CArchiveIndex::MakeIndex_dir : 既に登録されたファイルです ： %s\t[%s -> %s]\n");
  }
  LogRefusedLinks(u"CArchiveIndex::MakeIndex_dir", folderPath + u"\\", refused);
  return true;
}

bool CArchiveIndex::RegisterLinkPool(const std::u16string& aliasName, const std::u16string& filePath, int32_t offset,
                                     int32_t size) {
  auto file = platform::files::ReadFile::Open(filePath);
  if (!file) return false;
  // A loose file is read whole. An archive entry is read at its own size, even 0: reading the
  // file's size from the entry's offset would run through the rest of the archive.
  const bool loose = offset < 0;
  const uint64_t start = loose ? 0 : static_cast<uint64_t>(offset);
  const uint64_t count = loose ? file->Size() : static_cast<uint64_t>(size < 0 ? 0 : size);
  std::string text;
  bool read = start <= file->Size() && count <= file->Size() - start;
  if (read) {
    try {
      text.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      return false;
    }
    read = count == 0 || file->ReadExactAt(start, text.data(), text.size());
  }
  if (!read) {
    GetLog().Print(kLogWarning, u"CArchiveIndex::RegisterLinkPool : Linkファイルが読み込めません : %s\t[%s]\n",
                   aliasName.c_str(), filePath.c_str());
    return false;
  }
  while (!text.empty() && IsTrailingBlank(text.back())) text.pop_back();
  // The text converts as a C string: it ends at its first zero byte.
  text.resize(std::char_traits<char>::length(text.c_str()));
  std::u16string target = NameFromCp932(text);
  if (!StaysInGameFolder(target)) {
    GetLog().Print(kLogWarning, u"CArchiveIndex::RegisterLinkPool : ゲームフォルダの外のパスです : %s\t[%s]\n",
                   aliasName.c_str(), target.c_str());
    return false;
  }
  auto it = links_.find(aliasName);
  if (it != links_.end()) {
    GetLog().Print(kLogDebug, u"CArchiveIndex::RegisterLinkPool : 既に登録されたLinkファイルです ： %s\t[%s -> %S]\n",
                   aliasName.c_str(), it->second.target.c_str(), text.c_str());
    it->second = PendingLink{std::move(target), !loose};
  } else {
    links_.emplace(aliasName, PendingLink{std::move(target), !loose});
  }
  return true;
}

bool CArchiveIndex::LinkageData() {
  if (links_.empty()) return true;
  // An alias takes its target's final entry: a target that is itself a waiting alias is
  // followed first. An alias read from an archive is also an entry holding its own text, and
  // resolving to that text would hand a loader the alias instead of the picture. Each chain is
  // followed once, so a long chain costs no more than its length.
  std::set<std::u16string, std::less<>> unresolved;
  std::vector<std::u16string> aliases;
  for (const auto& [name, link] : links_) aliases.push_back(name);
  std::vector<std::u16string> chain;
  std::set<std::u16string_view> onChain;
  for (const std::u16string& alias : aliases) {
    if (!links_.count(alias) || unresolved.count(alias)) continue;
    chain.clear();
    onChain.clear();
    std::u16string_view current = alias;
    bool reachesFile = false;
    for (;;) {
      auto pending = links_.find(current);
      if (pending == links_.end()) {
        reachesFile = files_.count(current) != 0;
        break;
      }
      if (unresolved.count(current) || onChain.count(current)) break;  // a dead end or a cycle
      chain.push_back(pending->first);
      onChain.insert(pending->first);
      current = pending->second.target;
    }
    if (!reachesFile) {
      unresolved.insert(chain.begin(), chain.end());
      continue;
    }
    const ArchiveEntry target = files_.find(current)->second;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Register(*it, target, u"CArchiveIndex::LinkageData : 既に登録されたファイルです ： %s\t[%s -> %s]\n");
      links_.erase(*it);
    }
  }
  return links_.empty();
}

const ArchiveEntry* CArchiveIndex::Search(std::u16string_view name) const {
  auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

bool CArchiveIndex::CollectNames(std::u16string_view prefix, std::vector<std::u16string>& list) const {
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (const auto& [name, entry] : files_) {
    if (name.size() < prefix.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size() && match; ++i) match = upper(name[i]) == upper(prefix[i]);
    if (match) list.push_back(name);
  }
  return !list.empty();
}
