// Reading the map-information file and working out the event icons of each place.
#include "modes/map_information.h"

#include <cstring>
#include <memory>
#include <new>

#include "diagnostics/log_file.h"
#include "graphics/image_loader.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "settings/system_parameter.h"

namespace {

// The comparison covers the whole array, so the zero bytes that follow the text must be in the
// file too.
constexpr char kSignature[UEXMapConfiguration::kSignatureSize] = "GVX MAP INFO r3";
// The whole file is read into memory; a map-information file is small.
constexpr uint64_t kMaxFileSize = 16u << 20;

// Reads fields off the bytes; any read past the end fails and stays failed.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  bool Take(void* out, std::size_t n) {
    // pos_ never passes size_, so the subtraction cannot wrap, whereas pos_ + n could. After one
    // failure nothing more is copied and the position stays put.
    if (!ok_ || size_ - pos_ < n) return ok_ = false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  int32_t I32() {
    // The zeroed buffer makes a failed read give 0. Bytes are little-endian: 01 02 00 00 reads as
    // 513.
    uint8_t b[4] = {};
    Take(b, 4);
    return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
  int16_t I16() {
    uint8_t b[2] = {};
    Take(b, 2);
    return static_cast<int16_t>(b[0] | b[1] << 8);
  }
  uint8_t U8() {
    uint8_t b = 0;
    Take(&b, 1);
    return b;
  }
  // A count byte: 128 and above read as negative and are refused.
  int32_t Count() {
    const uint8_t b = U8();
    if (b >= UEXMapConfiguration::kCountLimit) ok_ = false;
    // A failed read answers 0, so the loop that uses the count does not run.
    return ok_ ? b : 0;
  }
  // A NUL-ended code-page-932 text of at most 255 bytes, as UTF-16.
  std::u16string Text() {
    if (!ok_) return {};
    // The extra byte leaves room for the terminator after a text of full length, and the search
    // never leaves the data.
    const std::size_t limit = std::min(size_ - pos_, UEXMapConfiguration::kMaxText + 1);
    const void* end = std::memchr(data_ + pos_, 0, limit);
    if (!end) {
      ok_ = false;
      return {};
    }
    const std::size_t n = static_cast<const uint8_t*>(end) - (data_ + pos_);
    std::u16string text = platform::text::FromCp932(std::string_view(reinterpret_cast<const char*>(data_ + pos_), n));
    pos_ += n + 1;
    return text;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// An empty name means that no variable is wanted; Bind relies on this to tell it from a name that
// is not registered.
int32_t* Refer(const std::u16string& name) {
  return name.empty() ? nullptr : GetSystemParameter().script.ReferVariable(name.c_str());
}

}  // namespace

void UEXMapConfiguration::Forget() {
  loaded = false;
  timeZoneIndex = -1;
  placeIcons.clear();
  timeZoneName.clear();
  timeZoneVariable = nullptr;
  timeZones.clear();
  iconNames.clear();
  places.clear();
  events.clear();
  resultNames.clear();
  results.clear();
}

bool UEXMapConfiguration::Load(std::u16string_view path) {
  std::shared_ptr<platform::files::ReadFile> file = platform::files::ReadFile::Open(path);
  if (!file) {
    GetLog().Print(kLogCritical, u"UEXMapConfiguration::Load : ファイルを開けません : %s\n", std::u16string(path).c_str());
    return false;
  }
  const uint64_t size = file->Size();
  if (size > kMaxFileSize) {
    GetLog().Print(kLogCritical, u"UEXMapConfiguration::Load : ファイルが大きすぎます : %s\n", std::u16string(path).c_str());
    return false;
  }
  // Parse is the first step to drop the earlier map, so a file that cannot be opened, is too large
  // or cannot be read leaves it untouched.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !file->ReadExactAt(0, bytes.data(), bytes.size())) return false;
  return Parse(bytes.data(), bytes.size());
}

bool UEXMapConfiguration::Parse(const uint8_t* data, std::size_t size) {
  Forget();
  if (size < kSignatureSize || std::memcmp(data, kSignature, kSignatureSize) != 0) {
    GetLog().Print(kLogCritical, u"UEXMapConfiguration::Load : マップ情報ファイルではありません\n");
    return false;
  }
  // The fields come in a fixed order without tags: time zone variable, time zones, icon names,
  // places, events, result names. Each list starts with its count byte, so a field added or
  // skipped here shifts everything after it.
  FieldReader in(data + kSignatureSize, size - kSignatureSize);
  try {
    timeZoneName = in.Text();
    for (int32_t n = in.Count(), i = 0; in.ok() && i < n; ++i) timeZones.push_back(in.I32());
    for (int32_t n = in.Count(), i = 0; in.ok() && i < n; ++i) iconNames.push_back(in.Text());
    for (int32_t n = in.Count(), i = 0; in.ok() && i < n; ++i) {
      Place& place = places.emplace_back();
      // This byte is not used, but it must be consumed for x and y to be read from the right
      // place.
      in.U8();
      place.x = in.I16();
      place.y = in.I16();
      for (int32_t m = in.Count(), k = 0; in.ok() && k < m; ++k) {
        const int32_t x = in.I32();
        place.positions.push_back({x, in.I32()});
      }
    }
    for (int32_t n = in.Count(), i = 0; in.ok() && i < n; ++i) {
      Event& event = events.emplace_back();
      event.nameA = in.Text();
      event.nameB = in.Text();
      for (int32_t m = in.Count(), k = 0; in.ok() && k < m; ++k) {
        Item& item = event.items.emplace_back();
        item.threshold = in.I32();
        for (int32_t c = in.Count(), j = 0; in.ok() && j < c; ++j) item.codes.push_back(in.I16());
      }
    }
    for (int32_t n = in.Count(), i = 0; in.ok() && i < n; ++i) resultNames.push_back(in.Text());
  } catch (const std::bad_alloc&) {
    Forget();
    return false;
  }
  const bool read = in.ok();
  // Bind runs only on a complete read. A damaged file or an unregistered name empties everything,
  // places included, yet the answer is still true; false is left for a wrong signature or a lack
  // of memory.
  if (!read || !Bind()) {
    GetLog().Print(kLogCritical, read ? u"UEXMapConfiguration::Load : 登録されていない変数名があるのでイベントは表示しません\n"
                                      : u"UEXMapConfiguration::Load : マップ情報ファイルが壊れているのでイベントは表示しません\n");
    Forget();
  }
  // Gives each place its own icon list, which Update refills; the two vectors must stay equal in
  // length.
  placeIcons.resize(places.size());
  loaded = true;
  return true;
}

// Looks up every name even after one has failed. Update calls it again, so the pointers are
// renewed before they are used, and `results` is rebuilt purely from `resultNames`.
bool UEXMapConfiguration::Bind() {
  bool all = true;
  auto bind = [&all](const std::u16string& name, int32_t*& variable) {
    variable = Refer(name);
    if (!variable && !name.empty()) all = false;
  };
  bind(timeZoneName, timeZoneVariable);
  for (Event& event : events) {
    bind(event.nameA, event.a);
    bind(event.nameB, event.b);
  }
  results.assign(resultNames.size(), nullptr);
  for (std::size_t i = 0; i < resultNames.size(); ++i) bind(resultNames[i], results[i]);
  return all;
}

bool UEXMapConfiguration::Update() {
  Bind();
  for (int32_t* result : results)
    if (result) *result = -1;
  for (std::vector<Icon>& icons : placeIcons) icons.clear();
  // Results, icons and time zone are reset before any early return, so nothing from the previous
  // call remains.
  timeZoneIndex = -1;
  if (timeZoneVariable) {
    for (std::size_t t = 0; t < timeZones.size(); ++t)
      if (timeZones[t] == *timeZoneVariable) {
        timeZoneIndex = static_cast<int32_t>(t);
        break;
      }
  }
  if (timeZones.empty()) {
    timeZoneVariable = nullptr;
    return true;
  }
  if (timeZoneIndex < 0) {
    // Outside every time zone the map still opens, without events.
    GetLog().Print(kLogCritical, u"現在は設定されたtime zone外なので処理は中断 : %d\n", TimeZoneValue());
    return true;
  }
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event& event = events[i];
    // An event needs both variables, and is shown only while B is 0.
    if (!event.a || !event.b || *event.b != 0) continue;
    // The last item whose threshold is not above A, provided a later one closes its range.
    std::size_t next = 0;
    while (next < event.items.size() && event.items[next].threshold <= *event.a) ++next;
    // With thresholds 10, 20, 30 and A at 25 the scan ends at 2 and item 1 is used. A at 5 ends at
    // 0 and A at 30 ends at 3, and both show nothing. The scan stops at the first threshold above
    // A, so it relies on ascending order.
    if (next == 0 || next == event.items.size()) continue;
    const Item& item = event.items[next - 1];
    if (static_cast<std::size_t>(timeZoneIndex) >= item.codes.size()) continue;
    // The low byte is the place and the signed high byte the icon: 0x0203 means place 3 with icon
    // 2. A high byte of 0xFF becomes -1, which LoadIcon refuses.
    const uint16_t code = static_cast<uint16_t>(item.codes[static_cast<std::size_t>(timeZoneIndex)]);
    const int32_t place = code & 0xFF;
    const int32_t iconNumber = static_cast<int8_t>(code >> 8);
    Icon icon;
    icon.event = static_cast<int16_t>(i + 1);
    // Icon number 0 keeps the event without loading a picture; it still takes a slot in the
    // place's list and so counts in GetIconPosition.
    if (iconNumber != 0) {
      // One icon that cannot be loaded ends the whole update; the icons gathered before it stay in
      // their lists.
      if (!LoadIcon(icon.picture, iconNumber)) return false;
      icon.picture.SetFrameCount(2);
      icon.picture.SelectFrame(0);
    }
    // Places in the codes count from 1 and the lists from 0. A code with place 0, or with one
    // beyond the lists, drops its icon.
    if (place >= 1 && place <= kMaxPlace && static_cast<std::size_t>(place) <= placeIcons.size())
      placeIcons[static_cast<std::size_t>(place - 1)].push_back(std::move(icon));
  }
  return true;
}

bool UEXMapConfiguration::LoadIcon(UDIB& surface, int32_t number) const {
  // Icon numbers count from 1, so number 1 is the first name in the file.
  if (number < 1 || static_cast<std::size_t>(number) > iconNames.size()) {
    GetLog().Print(kLogCritical, u"指定されたicon番号は無効です : %d\n", number);
    return false;
  }
  const std::u16string& name = iconNames[static_cast<std::size_t>(number - 1)];
  // The name "null" stands for no image file: a 1 by 1 surface is created instead.
  if (name == u"null") return surface.Create(1, 1, 0);
  return LoadImageByName(name.c_str(), surface);
}

bool UEXMapConfiguration::SetResultVariable(const char16_t* name, int32_t index) {
  // Works only while no map is loaded. A later Parse drops these entries again through Forget.
  if (loaded || !name || !name[0] || index < 0 || index >= kCountLimit) return false;
  int32_t* variable = Refer(name);
  if (!variable) return false;
  const std::size_t at = static_cast<std::size_t>(index);
  if (results.size() <= at) {
    // Indexes skipped by the growth get a null pointer and an empty name, which Bind and Update
    // pass over.
    results.resize(at + 1, nullptr);
    resultNames.resize(at + 1);
  }
  results[at] = variable;
  // The name must be kept beside the pointer, because the next Bind resolves `results` from the
  // names alone.
  resultNames[at] = name;
  return true;
}

void UEXMapConfiguration::SetFirstResult(int32_t value) {
  if (!results.empty() && results[0]) *results[0] = value;
}

bool UEXMapConfiguration::GetPlacePosition(int32_t place, int32_t& x, int32_t& y) const {
  // Places count from 0 here, unlike in the event codes.
  if (place < 0 || place >= PlaceCount()) return false;
  x = places[static_cast<std::size_t>(place)].x;
  y = places[static_cast<std::size_t>(place)].y;
  return true;
}

bool UEXMapConfiguration::GetIconPosition(int32_t place, int32_t j, int32_t& x, int32_t& y) const {
  if (place < 0 || place >= PlaceCount() || static_cast<std::size_t>(place) >= placeIcons.size()) return false;
  const int64_t shown = static_cast<int64_t>(placeIcons[static_cast<std::size_t>(place)].size());
  if (j < 0 || j >= shown) return false;
  // The positions for a icons follow those for 1, 2, ..., a - 1 icons.
  const int64_t pair = shown * (shown - 1) / 2 + j;
  const std::vector<Point>& positions = places[static_cast<std::size_t>(place)].positions;
  if (pair >= static_cast<int64_t>(positions.size())) return false;
  x = positions[static_cast<std::size_t>(pair)].x;
  y = positions[static_cast<std::size_t>(pair)].y;
  return true;
}

const std::vector<UEXMapConfiguration::Icon>& UEXMapConfiguration::GetPlaceIcons(int32_t place) const {
  static const std::vector<Icon> none;
  if (placeIcons.empty()) return none;
  // A place out of range gets the first place's icons; the shared empty list is returned only when
  // there are no places at all.
  if (place < 0 || static_cast<std::size_t>(place) >= placeIcons.size()) return placeIcons[0];
  return placeIcons[static_cast<std::size_t>(place)];
}
