// Loading gvxx.dat (plain or with every byte inverted) and the lookups over its tables and
// string pools. The file is outside input: every table, count and string index is checked
// against the image before use, so a damaged file is refused or reads as "none".
#include "script/script.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "diagnostics/log_file.h"
#include "platform/files/files.h"

static_assert(std::endian::native == std::endian::little,
              "the UTF-16LE pools are used in place as char16_t");

namespace {

constexpr char kSignature[16] = "GVXScript 2.0";  // 13 characters and three NULs
// Limits for the arrays that the header sizes without anything in the file to back them; far
// above any compiled story, low enough that a damaged header cannot exhaust memory.
constexpr uint32_t kMaxStateArray = 1u << 20;
// Offsets are 32-bit throughout the file, so a larger file cannot be a script.
constexpr uint64_t kMaxImageSize = 0x7FFFFFFFu;

bool Fits(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// The file is read in pieces that stay in the cache while an inverted one is turned back.
constexpr std::size_t kReadPiece = 256 * 1024;

// Every byte of in complemented into out (the same place or another), sixteen at a time: the
// inverted form costs little more than the read or copy that brings it in.
void CopyComplemented(uint8_t* out, const uint8_t* in, std::size_t n) {
  const __m128i ones = _mm_set1_epi8(-1);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), ones));
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(~in[i]);
}

bool SameString(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (*a != *b) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

CScript::CScript() {
  for (int32_t& entry : history_) entry = -1;
}

CScript::~CScript() = default;

void CScript::Release() {
  storage_.reset();
  image_ = nullptr;
  imageSize_ = 0;
  code_ = nullptr;
  codeSize_ = 0;
  codeOffset_ = 0;
  registerCount_ = 0;
  labelCount_ = 0;
  stringCount_ = speakerCount_ = messageCount_ = 0;
  strings_ = globalNames_ = localNames_ = speakers_ = messages_ = Table{};
  for (Pool* p : {&labelPool_, &stringPool_, &globalPool_, &localPool_, &speakerPool_, &messagePool_}) {
    p->units = nullptr;
    p->any = false;
    p->lastNul = 0;
  }
  oddImage_.reset();
  stack_ = {};
  temps_ = {};
  counters_ = {};
  readFlags_ = {};
  globals_ = {};
  locals_ = {};
  pc_ = 0;
  depth_ = 0;
  bootLabel_ = -1;
}

bool CScript::Init() {
  if (image_) {
    GetLog().Print(kLogCritical, u"CScript::Init : memoryが既に割り当てられています\n");
    return false;
  }
  auto file = platform::files::ReadFile::Open(u"gvxx.dat");
  if (!file) return false;
  uint64_t size = file->Size();
  if (size > kMaxImageSize) {
    GetLog().Print(kLogCritical, u"CScript::Init : file sizeの取得に失敗しました\n");
    return false;
  }
  if (!AllocateImage(size)) return false;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(storage_.get());
  ImageForm form = ImageForm::kUnknown;
  for (uint64_t at = 0; at < size; at += kReadPiece) {
    const std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(kReadPiece, size - at));
    if (!file->ReadExactAt(at, bytes + at, piece)) {
      GetLog().Print(kLogCritical, u"CScript::Init : script idが取得できません\n");
      Release();
      return false;
    }
    if (at == 0) form = FormOf(bytes, static_cast<std::size_t>(size));
    if (form == ImageForm::kInverted) CopyComplemented(bytes + at, bytes + at, piece);
  }
  imageSize_ = static_cast<std::size_t>(size);
  return Prepare(form);
}

bool CScript::InitFromImage(const uint8_t* data, std::size_t size) {
  if (image_) {
    GetLog().Print(kLogCritical, u"CScript::Init : memoryが既に割り当てられています\n");
    return false;
  }
  if (size > kMaxImageSize) {
    GetLog().Print(kLogCritical, u"CScript::Init : file sizeの取得に失敗しました\n");
    return false;
  }
  if (!AllocateImage(size)) return false;
  const ImageForm form = FormOf(data, size);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(storage_.get());
  if (form == ImageForm::kInverted)
    CopyComplemented(bytes, data, size);
  else if (size)
    std::memcpy(bytes, data, size);
  imageSize_ = size;
  return Prepare(form);
}

// The signature decides: "GVXScript 2.0" and a NUL in the first 14 bytes is the plain form (the
// last two bytes of the field are not compared), the complement of the whole 16-byte field the
// inverted one.
CScript::ImageForm CScript::FormOf(const uint8_t* head, std::size_t size) {
  if (size >= 14 && std::memcmp(head, kSignature, 14) == 0) return ImageForm::kPlain;
  if (size < 16) return ImageForm::kUnknown;
  for (int i = 0; i < 16; ++i)
    if (head[i] != static_cast<uint8_t>(~static_cast<uint8_t>(kSignature[i]))) return ImageForm::kUnknown;
  return ImageForm::kInverted;
}

// Room for the image and one NUL unit after it (for an odd size, the byte that completes the
// last unit); only that unit is cleared, since the image itself is written over at once.
bool CScript::AllocateImage(uint64_t size) {
  try {
    storage_.reset(new char16_t[size / 2 + 1]);
  } catch (const std::bad_alloc&) {
    GetLog().Print(kLogCritical, u"CScript::Init : memoryの確保に失敗しました\n");
    return false;
  }
  storage_[size / 2] = 0;
  return true;
}

uint32_t CScript::ImageU32(uint32_t offset) const {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(storage_.get()) + offset;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool CScript::SetPool(Pool& pool, uint32_t offset) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(storage_.get());
  if (offset > imageSize_) return false;
  uint64_t units = (imageSize_ - offset) / 2;
  pool.any = false;
  // The last NUL of the pool region bounds every string: a string that starts at or before it
  // ends inside the file. Pools have no sizes of their own, so this is the only end there is.
  for (uint64_t i = units; i-- > 0;) {
    if (bytes[offset + 2 * i] == 0 && bytes[offset + 2 * i + 1] == 0) {
      pool.lastNul = static_cast<uint32_t>(i);
      pool.any = true;
      break;
    }
  }
  if (!pool.any) return true;
  if (offset % 2 == 0) {
    pool.units = storage_.get() + offset / 2;
  } else {
    // A pool after code of odd length is not aligned for char16_t. Such pools are read from one
    // copy of the image shifted by a byte, made once for all of them.
    if (!oddImage_) {
      const std::size_t n = (imageSize_ - 1) / 2;
      oddImage_.reset(new char16_t[n + 1]());
      for (std::size_t i = 0; i < n; ++i)
        oddImage_[i] = static_cast<char16_t>(bytes[1 + 2 * i] | (bytes[2 + 2 * i] << 8));
    }
    pool.units = oddImage_.get() + (offset - 1) / 2;
  }
  return true;
}

// The image is already in the plain form (an inverted file was turned back as it was read).
bool CScript::Prepare(ImageForm form) {
  uint8_t* bytes = reinterpret_cast<uint8_t*>(storage_.get());
  const std::size_t size = imageSize_;
  if (form == ImageForm::kUnknown) {
    GetLog().Print(kLogCritical, u"CScript::Init : 対応していないscript idです\n");
    Release();
    return false;
  }

  auto damaged = [&](const char16_t* part) {
    GetLog().Print(kLogCritical, u"CScript::Init : scriptの%sが壊れています\n", part);
    Release();
    return false;
  };
  if (size < static_cast<std::size_t>(kHeaderSize)) return damaged(u"header");

  const uint32_t stackSlots = ImageU32(0x10), tempCount = ImageU32(0x14), counterCount = ImageU32(0x18);
  const uint32_t globalCount = ImageU32(0x1C), localCount = ImageU32(0x20), registerCount = ImageU32(0x24);
  const uint32_t codeOffset = ImageU32(0x28), codeSize = ImageU32(0x2C), messageCount = ImageU32(0x30);
  const uint32_t labelTable = ImageU32(0x34), labelCount = ImageU32(0x38) >> 3, labelPool = ImageU32(0x3C);
  const uint32_t stringTable = ImageU32(0x44), stringCount = ImageU32(0x48) / 4, stringPool = ImageU32(0x4C);
  const uint32_t globalTable = ImageU32(0x54), globalPool = ImageU32(0x5C);
  const uint32_t localTable = ImageU32(0x64), localPool = ImageU32(0x6C);
  const uint32_t speakerTable = ImageU32(0x74), speakerCount = ImageU32(0x78) / 4, speakerPool = ImageU32(0x7C);
  const uint32_t messageTable = ImageU32(0x84), messagePool = ImageU32(0x8C);

  if (stackSlots > kMaxStateArray || tempCount > kMaxStateArray || counterCount > kMaxStateArray)
    return damaged(u"header");
  if (!Fits(kHeaderSize, uint64_t{registerCount} * 8, size)) return damaged(u"register table");
  if (!Fits(codeOffset, codeSize, size)) return damaged(u"code");
  if (!Fits(labelTable, uint64_t{labelCount} * 8, size)) return damaged(u"label table");
  if (!Fits(stringTable, uint64_t{stringCount} * 4, size)) return damaged(u"string table");
  if (!Fits(globalTable, uint64_t{globalCount} * 4, size)) return damaged(u"global variable table");
  if (!Fits(localTable, uint64_t{localCount} * 4, size)) return damaged(u"local variable table");
  if (!Fits(speakerTable, uint64_t{speakerCount} * 4, size)) return damaged(u"speaker table");
  if (!Fits(messageTable, uint64_t{messageCount} * 4, size)) return damaged(u"message table");

  try {
    // Step 6 and 7: an empty stack at the start of the code, every state array zero.
    pc_ = 0;
    depth_ = 0;
    stack_.assign(stackSlots, 0);
    temps_.assign(tempCount, 0);
    globals_.assign(globalCount, 0);
    locals_.assign(localCount, 0);
    readFlags_.assign(messageCount, 0);
    counters_.assign(counterCount, 0);

    struct PoolSpec {
      Pool& pool;
      uint32_t offset;
      uint32_t count;
      const char16_t* part;
    };
    const PoolSpec pools[] = {
        {labelPool_, labelPool, labelCount, u"label pool"},
        {stringPool_, stringPool, stringCount, u"string pool"},
        {globalPool_, globalPool, globalCount, u"global variable pool"},
        {localPool_, localPool, localCount, u"local variable pool"},
        {speakerPool_, speakerPool, speakerCount, u"speaker pool"},
        {messagePool_, messagePool, messageCount, u"message pool"},
    };
    for (const PoolSpec& p : pools) {
      if (p.count == 0) continue;
      if (!SetPool(p.pool, p.offset)) return damaged(p.part);
    }
  } catch (const std::bad_alloc&) {
    GetLog().Print(kLogCritical, u"CScript::Init : memoryの確保に失敗しました\n");
    Release();
    return false;
  }

  image_ = bytes;
  registerCount_ = registerCount;
  codeOffset_ = codeOffset;
  codeSize_ = static_cast<int32_t>(codeSize);
  code_ = bytes + codeOffset;
  labelTable_ = labelTable;
  labelCount_ = static_cast<int32_t>(labelCount);
  strings_ = {stringTable, static_cast<int32_t>(stringCount)};
  globalNames_ = {globalTable, static_cast<int32_t>(globalCount)};
  localNames_ = {localTable, static_cast<int32_t>(localCount)};
  speakers_ = {speakerTable, static_cast<int32_t>(speakerCount)};
  messages_ = {messageTable, static_cast<int32_t>(messageCount)};
  stringCount_ = static_cast<int32_t>(stringCount);
  speakerCount_ = static_cast<int32_t>(speakerCount);
  messageCount_ = static_cast<int32_t>(messageCount);
  bootLabel_ = FindLabel(u"boot");

  Reset();
  return true;
}

const char16_t* CScript::PoolString(const Pool& pool, uint32_t index) const {
  if (!pool.any || index > pool.lastNul) return nullptr;
  return pool.units + index;
}

const char16_t* CScript::TableString(const Table& table, const Pool& pool, int32_t i) const {
  if (!image_ || i < 0 || i >= table.count) return nullptr;
  return PoolString(pool, ImageU32(table.offset + 4 * static_cast<uint32_t>(i)));
}

const char16_t* CScript::GetString(int32_t i) const { return TableString(strings_, stringPool_, i); }
const char16_t* CScript::GetSpeakerName(int32_t i) const { return TableString(speakers_, speakerPool_, i); }
const char16_t* CScript::GetMessageText(int32_t i) const { return TableString(messages_, messagePool_, i); }
const char16_t* CScript::GetGlobalName(int32_t i) const { return TableString(globalNames_, globalPool_, i); }
const char16_t* CScript::GetLocalName(int32_t i) const { return TableString(localNames_, localPool_, i); }

int32_t CScript::GetLabelOffset(int32_t i) const {
  if (!image_ || i < 0 || i >= labelCount_) return -1;
  return static_cast<int32_t>(ImageU32(labelTable_ + 8 * static_cast<uint32_t>(i)));
}

const char16_t* CScript::GetLabelNameAt(int32_t i) const {
  if (!image_ || i < 0 || i >= labelCount_) return u"none";
  // A name offset outside the pool reads as "none" too: callers print label names unchecked.
  const char16_t* name = PoolString(labelPool_, ImageU32(labelTable_ + 8 * static_cast<uint32_t>(i) + 4));
  return name ? name : u"none";
}

const char16_t* CScript::GetLabelName() const { return GetLabelNameAt(currentLabel_); }

int CScript::FindLabel(const char16_t* name) const {
  if (!image_ || !name) return -1;
  for (int32_t i = 0; i < labelCount_; ++i) {
    const char16_t* label = PoolString(labelPool_, ImageU32(labelTable_ + 8 * static_cast<uint32_t>(i) + 4));
    if (label && SameString(label, name)) return i;
  }
  return -1;
}
