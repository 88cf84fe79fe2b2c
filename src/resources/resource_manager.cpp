// Lookups by name in the category indexes, and reading of the entries they point to.
#include "resources/resource_manager.h"

#include <new>

#include "diagnostics/log_file.h"
#include "platform/files/files.h"

namespace {

// The enum has int as its base and can carry a value outside its names, so each lookup checks it
// before indexing the array.
bool ValidCategory(ResourceCategory category) { return category >= 0 && category < kResourceCategoryCount; }

std::unique_ptr<CResourceManager>& ManagerSlot() {
  static std::unique_ptr<CResourceManager> manager;
  return manager;
}

}  // namespace

CResourceManager::CResourceManager() {
  // The prefixes stand in the order of the ResourceCategory values, because the loop uses one
  // number for both. A new category needs its prefix at the same place.
  static const char16_t* const kPrefixes[kResourceCategoryCount] = {u"graphics", u"movie", u"bgm", u"bgs",
                                                                     u"voice",    u"se",    u"anm"};
  for (int i = 0; i < kResourceCategoryCount; ++i) indexes_[i].MakeIndex(kPrefixes[i]);
  // The anm category has a second prefix, scanned into the same index after its own.
  indexes_[kResourceAnm].MakeIndex(u"define");
}

const CArchiveIndex* CResourceManager::Index(ResourceCategory category) const {
  return ValidCategory(category) ? &indexes_[category] : nullptr;
}

const ArchiveEntry* CResourceManager::Search(ResourceCategory category, const char16_t* name) const {
  if (!name || !ValidCategory(category)) return nullptr;
  return indexes_[category].Search(name);
}

std::unique_ptr<uint8_t[]> CResourceManager::GetImage(ResourceCategory category, const char16_t* name,
                                                      std::size_t* size) const {
  // A null name is turned away here, silently, because the log lines below print it.
  if (!name) return nullptr;
  const ArchiveEntry* entry = Search(category, name);
  if (!entry) {
    GetLog().Print(kLogDebug, u"CResourceManager::GetImage : 指定された画像は登録されていません : %s\n", name);
    return nullptr;
  }
  auto file = platform::files::ReadFile::Open(entry->path);
  if (!file) {
    GetLog().Print(kLogWarning, u"CResourceManager::GetImage : 画像が開けません : %s\n", name);
    return nullptr;
  }
  uint64_t start = 0;
  uint64_t count = file->Size();
  // A negative offset marks a loose file, which is read whole from byte 0. Otherwise the entry's
  // own offset and size pick its part of the archive.
  if (entry->offset >= 0) {
    start = static_cast<uint64_t>(entry->offset);
    count = static_cast<uint64_t>(entry->size);
  }
  // The size is compared with SIZE_MAX so that a 32-bit build does not cut it short. An empty
  // entry still gets a non-null array, so null means failure alone.
  std::unique_ptr<uint8_t[]> bytes(count <= SIZE_MAX ? new (std::nothrow) uint8_t[count] : nullptr);
  if (!bytes) {
    GetLog().Print(kLogCritical, u"CResourceManager::GetImage : memoryが確保できません\n");
    return nullptr;
  }
  // A short read (the file shrank since the scan) is a failure, never bytes left unset.
  if (count > 0 && !file->ReadExactAt(start, bytes.get(), static_cast<std::size_t>(count))) {
    GetLog().Print(kLogCritical, u"CResourceManager::GetImage : 画像が読み込めません\n");
    return nullptr;
  }
  // The caller's size is set on success only; after a failure it keeps its old value.
  if (size) *size = static_cast<std::size_t>(count);
  return bytes;
}

ResourceHandle CResourceManager::GetHandle(ResourceCategory category, const char16_t* name) const {
  // Search also returns null for a null name, hence the substitute in the log call. Past this
  // check the name is known to be non-null.
  const ArchiveEntry* entry = Search(category, name);
  if (!entry) {
    GetLog().Print(kLogDebug, u"CResourceManager::GetHandle : 指定されたfileは登録されていません : %s\n",
                   name ? name : u"");
    return ResourceHandle();
  }
  auto file = platform::files::ReadFile::Open(entry->path);
  if (!file) {
    GetLog().Print(kLogWarning, u"CResourceManager::GetHandle : fileが開けません : %s\n", name);
    return ResourceHandle();
  }
  if (entry->offset < 0) {
    // The length is taken before the call, since a move among the same arguments could empty file
    // first.
    uint64_t length = file->Size();
    return ResourceHandle(std::move(file), 0, length);
  }
  return ResourceHandle(std::move(file), static_cast<uint64_t>(entry->offset), static_cast<uint64_t>(entry->size));
}

bool CResourceManager::CollectNames(ResourceCategory category, const char16_t* prefix,
                                    std::vector<std::u16string>& list) const {
  // The list is left as it was, and names collected by earlier calls still make the result true.
  if (!ValidCategory(category)) return !list.empty();
  return indexes_[category].CollectNames(prefix ? prefix : u"", list);
}

CResourceManager& GetResourceManager() {
  auto& manager = ManagerSlot();
  // No lock guards this creation, so the first call has to finish before other threads call in.
  if (!manager) manager = std::make_unique<CResourceManager>();
  return *manager;
}

// References from GetResourceManager and entries found through them dangle after this. Handles
// hold their own file and stay usable.
void ResetResourceManagerForTesting() { ManagerSlot().reset(); }
