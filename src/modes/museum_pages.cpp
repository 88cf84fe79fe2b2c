// The museum's CG and scene pages: page icons, the percentage, the page's thumbnail strip (from
// the layout's picture, the cache folder or rendered from the scene layers and cached), the
// thumbnails of the open entries, and what a click on them starts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/image_files.h"
#include "graphics/image_loader.h"
#include "modes/museum_mode.h"
#include "platform/digest/digest.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "resources/resource_manager.h"
#include "scene/dib_node.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// 0.15 in single precision lies just above 0.15, so that 800 gives 120.
constexpr float kThumbnailScale = 0.15f;
// Laid over an open thumbnail that is not hovered; the top byte 0x80 is 128 of 255, about half
// cover, with the colour bytes at zero.
constexpr uint32_t kHalfBlack = 0x80000000u;
// Digit pictures hold 0 to 9 in cells 0 to 9, so the separator, where a picture has one, is the
// eleventh cell.
constexpr uint32_t kSeparatorCell = 10;
// The layer types a thumbnail scene is made of.
constexpr int32_t kBackground = 1, kImage = 2, kBustup = 3, kCutIn = 11, kKindBackground = 129;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The integer at the start of the text: blanks, a sign and decimal digits; 0 when there is none.
int32_t LeadingInt(std::u16string_view text) {
  // Parsing stops at the first character that does not fit, so the caller can pass the rest of a
  // list: " -12,7" gives -12.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  // The test against INT32_MAX ends the loop before the 64-bit value can overflow: a value still
  // below it grows to about 21 billion at most in one step, and the clamp below brings that back
  // into range. Too long a number therefore saturates, at 2147483647 or -2147483647.
  for (; i < text.size() && IsDigit(text[i]) && value < INT32_MAX; ++i) value = value * 10 + (text[i] - u'0');
  value = std::min<int64_t>(value, INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

// With the prefix "st", the text bg01,"st01aa,10,-20",ev03,ev_c12 gives four layers: the
// background bg01, the standing picture st01aa at (10, -20), the image ev03 and the cut-in ev_c12.
// The result has at least one layer, because the background is pushed even for an empty text.
std::vector<ThumbnailLayer> ThumbnailLayers(std::u16string_view text, int32_t firstType, std::u16string_view bustPrefix) {
  std::vector<ThumbnailLayer> layers;
  const std::size_t first = text.find(u',');
  layers.push_back({firstType, std::u16string(text.substr(0, first)), 0, 0});
  std::size_t at = first;
  // At the top of each round, at is the index of a comma, and the increment steps past it. A comma
  // at the very end still yields one item, with an empty name.
  while (at != std::u16string_view::npos) {
    ++at;
    std::u16string_view item;
    std::size_t next = std::u16string_view::npos;
    if (at < text.size() && text[at] == u'"') {
      const std::size_t close = text.find(u'"', at + 1);
      // Commas inside the quotes belong to the item, which is how a standing picture keeps its
      // place. Without quotes, st01,10,20 would split into three items. An unclosed quote takes
      // the rest of the text, and next stays npos, which ends the loop.
      item = text.substr(at + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - at - 1);
      // The search resumes after the closing quote, so anything between it and the next comma is
      // skipped.
      if (close != std::u16string_view::npos) next = text.find(u',', close + 1);
    } else {
      next = text.find(u',', at);
      item = text.substr(at, next == std::u16string_view::npos ? std::u16string_view::npos : next - at);
    }
    at = next;
    // An empty prefix matches the start of any name, so without the first test every item would
    // turn into a standing picture.
    if (!bustPrefix.empty() && item.substr(0, bustPrefix.size()) == bustPrefix) {
      const std::size_t comma = item.find(u',');
      int32_t x = 0, y = 0;
      // Missing coordinates stay 0: "st01aa,10" is placed at (10, 0).
      if (comma != std::u16string_view::npos) {
        x = LeadingInt(item.substr(comma + 1));
        const std::size_t second = item.find(u',', comma + 1);
        if (second != std::u16string_view::npos) y = LeadingInt(item.substr(second + 1));
      }
      layers.push_back({kBustup, std::u16string(item.substr(0, comma)), x, y});
      continue;
    }
    // After the loop, digits is the index of the first trailing digit. For ev_c12 that is 4, and
    // the character tested is the c at index 3; for ev03 it is the v, so that item stays an image.
    std::size_t digits = item.size();
    while (digits > 0 && IsDigit(item[digits - 1])) --digits;
    const bool cutIn = digits > 0 && item[digits - 1] == u'c';
    layers.push_back({cutIn ? kCutIn : kImage, std::u16string(item), 0, 0});
  }
  return layers;
}

namespace {

// The scene of thumbnail i of the page: a CG group's first entry (complete or not), or the
// picture of a scene item's first record; false when there is none.
bool ThumbnailScene(bool cg, int32_t page, int32_t i, std::u16string_view bustPrefix, std::vector<ThumbnailLayer>& out) {
  CSystemParameter& sp = GetSystemParameter();
  if (cg) {
    const CGEntry* entry = sp.gallery.GetEntry(page, i, 0);
    if (!entry || entry->images.empty()) return false;
    // Builds the same syntax that ThumbnailLayers reads: images a, b and c become a,"b","c". The
    // quotes keep a name that carries its own commas, such as a standing picture with its place,
    // in one piece.
    std::u16string description = sp.gallery.ImageName(entry->images[0]);
    for (std::size_t k = 1; k < entry->images.size(); ++k) description += u",\"" + sp.gallery.ImageName(entry->images[k]) + u"\"";
    // The variations would be layers of types 5 and up, of which the layer manager makes nothing.
    out = ThumbnailLayers(description, entry->kind ? kKindBackground : kBackground, bustPrefix);
    return true;
  }
  int32_t count = 0;
  std::u16string picture;
  const int32_t first = sp.sceneList.GetItem(page, i, count);
  // The order matters: the record is read only once its index is known to be valid, and picture is
  // tested only after GetRecord has had the chance to fill it.
  if (first < 0 || sp.sceneList.GetRecord(first, nullptr, &picture) < 0 || picture.empty()) return false;
  out = ThumbnailLayers(picture, kBackground, bustPrefix);
  return true;
}

// Widens character by character, so it suits plain ASCII such as numbers and separators; names go
// in as UTF-16 directly.
void Append(std::u16string& text, const std::string& ascii) { text.append(ascii.begin(), ascii.end()); }

// A frame the picture does not have leaves the current selection alone, so a page icon with fewer
// than three frames can still be drawn in any state.
void ShowFrame(UDIB& picture, uint32_t n) {
  if (n < picture.frameCount) picture.SelectFrame(n);
}

// The name goes into the path as it stands, so callers first pass it through IsPlainFileName,
// which keeps the result within the cache folder.
std::u16string CachePath(const std::u16string& name) {
  const CSystemParameter& sp = GetSystemParameter();
  return platform::text::Format(sp.cachePathFormat, sp.baseDir.c_str(), name.c_str());
}

// Beside each cached strip: the digest of what it was rendered from.
std::u16string KeyPath(const std::u16string& cachePath) { return cachePath + u".src"; }

// An absent or unreadable key file counts as a mismatch, which makes LoadStrip render the strip
// again.
bool KeyMatches(const std::u16string& cachePath, const std::u16string& key) {
  std::vector<uint8_t> bytes;
  if (!platform::files::ReadWholeFile(KeyPath(cachePath), bytes)) return false;
  return std::u16string(bytes.begin(), bytes.end()) == key;
}

}  // namespace

// The pattern comes from the layout, so it never reaches Format whole: each conversion is rebuilt
// from checked characters and formatted with the one page argument it expects. For page 3,
// "thumb%02d" gives "thumb03". When the result is false, out may hold part of a name and must not
// be used.
bool FormatThumbnailName(std::u16string_view pattern, int32_t page, std::u16string& out) {
  out.clear();
  int conversions = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    std::u16string conversion = u"%";
    std::size_t j = i + 1;
    // A leading 0 is taken here as a flag, so in "%02d" only the 2 counts towards the width.
    while (j < pattern.size() && std::u16string_view(u"-+ 0").find(pattern[j]) != std::u16string_view::npos)
      conversion += pattern[j++];
    std::size_t width = 0;
    // Reads up to three digits so that a width of three can be recognised and refused below:
    // "%123d" fails, "%12d" passes.
    while (j < pattern.size() && IsDigit(pattern[j]) && width < 3) {
      conversion += pattern[j++];
      ++width;
    }
    // The second test catches a pattern that ends inside a conversion, such as "%" or "%02".
    if (width > 2 || j >= pattern.size()) return false;
    const char16_t kind = pattern[j];
    if (kind != u'd' && kind != u'i' && kind != u'u') return false;
    conversion += kind;
    out += platform::text::Format(conversion.c_str(), page);
    ++conversions;
    // Leaves i on the conversion letter; the loop's own increment then moves past it.
    i = j;
  }
  return conversions == 1;
}

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  // The explicit length 4 puts the null character into the set as well; a view built from the
  // literal alone would end before it.
  return name.find_first_of(std::u16string_view(u"/\\:\0", 4)) == std::u16string_view::npos;
}

// Numbered keys are read up to the first gap, so an entry after a missing number is ignored. The
// icons are appended without clearing buttons, which must be empty on entry: DrawPages and
// PageAction take an icon's index as its page number. BuildPage comes last because it uses the
// values read here.
void CMuseumMode::LoadPages(const ConfigSection* section) {
  CSystemParameter& sp = GetSystemParameter();
  for (int32_t k = 0; k < kMaxPageIcons; ++k) {
    UDIB icon;
    if (!LoadImageFromConfig(section, NumberedKey(u"page icon", k).c_str(), icon)) break;
    buttons.push_back(std::move(icon));
  }
  // Releasing on failure drops a picture left from another sub-phase; the drawing code tests
  // pixels to decide whether to use it.
  if (!LoadImageFromConfig(section, u"percent number", percentDigits)) percentDigits.Release();
  percentStep = GetConfigInt(section, u"percent number space");
  thumbPositions.clear();
  for (int32_t i = 0; i < kMaxThumbnails; ++i) {
    int x = 0, y = 0;
    if (!GetConfigIntPair(section, NumberedKey(u"thumb", i, u" pos"), x, y)) break;
    thumbPositions.emplace_back(x, y);
  }
  const bool cg = subPhase == kCgPages;
  if (!cg || !LoadImageFromConfig(section, u"thumb number", thumbNumber)) thumbNumber.Release();
  thumbNumberStep = cg ? GetConfigInt(section, u"thumb number space") : 0;
  if (!LoadImageFromConfig(section, u"thumb base", thumbBase)) thumbBase.Release();
  thumbBaseX = thumbBaseY = 0;
  GetConfigIntPair(section, u"thumb base pos", thumbBaseX, thumbBaseY);
  // The clamp keeps the value within the three digits stored next, units first: 57 becomes {7, 5,
  // 0} and 100 becomes {0, 0, 1}.
  const int32_t value = std::clamp(cg ? sp.gallery.TotalPercent() : sp.sceneList.Percent(), 0, 999);
  percent = {static_cast<uint8_t>(value % 10), static_cast<uint8_t>(value / 10 % 10), static_cast<uint8_t>(value / 100)};
  BuildPage();
}

int32_t CMuseumMode::PageThumbnailCount() const {
  CSystemParameter& sp = GetSystemParameter();
  const uint32_t count = subPhase == kCgPages ? sp.gallery.GroupCount(page) : sp.sceneList.ItemCount(page);
  // The positions set the limit: a thumbnail without one is neither drawn nor chosen.
  return static_cast<int32_t>(std::min<std::size_t>(count, thumbPositions.size()));
}

bool CMuseumMode::IsThumbnailOpen(int32_t i) const {
  CSystemParameter& sp = GetSystemParameter();
  // The negative test comes first because the cast would turn -1 into a huge index. The upper
  // bound is the count set by BuildPage, so control ids passed in by PageAction are refused here
  // too.
  if (i < 0 || static_cast<std::size_t>(i) >= thumbnailCount) return false;
  return subPhase == kCgPages ? sp.gallery.HasComplete(page, i) : sp.sceneList.IsItemSeen(page, i) == 1;
}

// Composes the page into image from back to front: base, percentage, then each thumbnail's base,
// picture and numbers. It runs again on each page change and when the CG viewer closes, so entries
// completed since then show as open.
void CMuseumMode::BuildPage() {
  LoadBases();
  const int32_t n = PageThumbnailCount();
  // Must be set before the thumbnails are drawn, since IsThumbnailOpen checks against it.
  thumbnailCount = static_cast<std::size_t>(n);
  const std::size_t positions = thumbPositions.size();
  // When the base has at least one child per position, the children of positions without a
  // thumbnail are hidden. Both opacities are written because the next page may have more
  // thumbnails than this one. This has to precede the Blt of the base.
  if (subPhaseBase.childCount > 0 && subPhaseBase.childCount >= positions)
    for (std::size_t i = 0; i < positions; ++i) subPhaseBase.children[i].opacity = static_cast<int32_t>(i) < n ? uint8_t{255} : uint8_t{0};
  if (subPhaseBase.pixels || subPhaseBase.childCount > 0) image.Blt(-1, 0, 0, subPhaseBase, nullptr, 0);
  if (percentDigits.pixels) {
    // The units go at 0, the tens at one step and the hundreds at two steps; leading zeros are
    // drawn too.
    for (int32_t d = 0; d < 3; ++d) {
      ShowFrame(percentDigits, percent[static_cast<std::size_t>(d)]);
      image.Blt(-1, d * percentStep, 0, percentDigits, nullptr, 0);
    }
  }
  LoadStrip(n);
  for (int32_t i = 0; i < n; ++i) {
    const auto [x, y] = thumbPositions[static_cast<std::size_t>(i)];
    if (thumbBase.pixels) image.Blt(-1, x + thumbBaseX, y + thumbBaseY, thumbBase, nullptr, 0);
    DrawThumbnail(image, i, false);
  }
}

// Tries three sources in order: a picture named by the layout, a cached strip whose key still
// matches, and a fresh rendering. A cached file that fails to load falls through to rendering.
void CMuseumMode::LoadStrip(int32_t n) {
  stripSource = StripSource::kNone;
  thumbnailStrip.Release();
  const char16_t* pattern = ConfigSection::GetString(PhaseSection(subPhase), u"thumbnail name");
  std::u16string name;
  // A name that is no page pattern names neither a picture nor a cache file: the strip is
  // rendered each time.
  const bool named = pattern && FormatThumbnailName(pattern, page, name);
  // A name with a folder in it can still find a layout picture, but is neither looked up in the
  // cache nor written to it.
  const bool cacheable = named && IsPlainFileName(name);
  const std::u16string path = cacheable ? CachePath(name) : std::u16string();
  const std::u16string key = cacheable ? StripSourceKey(n) : std::u16string();
  if (named && LoadImageByName(name.c_str(), thumbnailStrip)) {
    stripSource = StripSource::kPicture;
  } else if (cacheable && KeyMatches(path, key) && UDIB::LoadFile(path, thumbnailStrip)) {
    stripSource = StripSource::kCache;
  } else if (n > 0 && RenderStrip(n, thumbnailStrip)) {
    stripSource = StripSource::kRendered;
    // A cache that cannot be written is only slower next time; the old key goes first, so that
    // a strip left half written never counts as up to date.
    if (cacheable) platform::files::DeleteFile(KeyPath(path));
    // The key is written last, so its presence means that the strip before it was written
    // completely. If the key cannot be written, the strip is deleted as well.
    if (cacheable && WriteBitmapFile(path, thumbnailStrip)) {
      const std::string bytes(key.begin(), key.end());
      if (!platform::files::WriteFileDurable(KeyPath(path), bytes.data(), bytes.size()))
        platform::files::DeleteFile(path);
    }
  }
  // One frame per thumbnail lets DrawThumbnail select cell i; an empty page still gets one frame
  // rather than zero.
  thumbnailStrip.SetFrameCount(static_cast<uint32_t>(std::max(n, 1)));
}

// Returns a digest of everything gathered below, compared by KeyMatches. Anything else that comes
// to affect the rendering must be added to this text, or strips already cached will go on
// matching.
std::u16string CMuseumMode::StripSourceKey(int32_t n) const {
  // What the strip shows: the game size, each thumbnail's layers, and of every picture they
  // name the place it is read from, its size and the time it last changed.
  const GameGeometry& geometry = GetGameGeometry();
  std::u16string text;
  Append(text, std::to_string(geometry.gameWidth) + "x" + std::to_string(geometry.gameHeight) + "\n");
  const CResourceManager& resources = GetResourceManager();
  auto source = [&](const std::u16string& name) {
    const ArchiveEntry* entry = resources.Search(kResourceGraphics, name.c_str());
    // A picture that is not found leaves a mark of its own, so the key changes once it can be
    // found.
    if (!entry) {
      text += u" -";
      return;
    }
    text += u" " + entry->path;
    Append(text, " " + std::to_string(entry->offset) + " " + std::to_string(entry->size) + " " +
                     std::to_string(platform::files::FileSize(entry->path).value_or(0)) + " " +
                     std::to_string(platform::files::ModificationTime(entry->path).value_or(0)));
  };
  for (int32_t i = 0; i < n; ++i) {
    std::vector<ThumbnailLayer> layers;
    if (!ThumbnailScene(subPhase == kCgPages, page, i, bustPrefix, layers)) layers.clear();
    for (const ThumbnailLayer& layer : layers) {
      Append(text, std::to_string(layer.type) + " ");
      text += layer.name;
      Append(text, " " + std::to_string(layer.x) + "," + std::to_string(layer.y));
      source(layer.name);
      // A standing picture also draws its body, the name less its face.
      if (layer.type == kBustup && layer.name.size() > 2) source(layer.name.substr(0, layer.name.size() - 2));
      text += u"\n";
    }
    // Closes each thumbnail, even one without layers, so that moving a layer from one thumbnail to
    // its neighbour changes the key.
    text += u"|\n";
  }
  const std::string digest = platform::digest::Md5OfBuffer(text.data(), text.size() * sizeof(char16_t));
  return {digest.begin(), digest.end()};
}

// Although const, this changes the shared object manager, whose node list RenderStrip draws next.
// It returns false when there is no manager, and RenderStrip relies on that before it uses the
// pointer.
bool CMuseumMode::BuildThumbnailScene(int32_t i) const {
  CGVXXObjectManagerBasic* layers = GetSystemParameter().objectManager;
  std::vector<ThumbnailLayer> scene;
  if (!layers || !ThumbnailScene(subPhase == kCgPages, page, i, bustPrefix, scene)) return false;
  for (const ThumbnailLayer& layer : scene) layers->CreateLayer(layer.type, layer.name.c_str(), layer.x, layer.y, 0);
  return true;
}

// Draws each scene at full game size, shrinks it and stacks the results in one column. At 800 by
// 600 a cell is 120 by 90, so five thumbnails make a strip of 120 by 450. A scene that cannot be
// built is skipped and the result is still true.
bool CMuseumMode::RenderStrip(int32_t n, UDIB& strip) const {
  CSystemParameter& sp = GetSystemParameter();
  const GameGeometry& geometry = GetGameGeometry();
  const int32_t w = geometry.gameWidth, h = geometry.gameHeight;
  const auto tw = static_cast<int32_t>(std::floor(static_cast<float>(w) * kThumbnailScale));
  const auto th = static_cast<int32_t>(std::floor(static_cast<float>(h) * kThumbnailScale));
  UDIB work;
  // The exits for failure come before the flag and the costume table are touched. From here to the
  // end there must be no other return, or the flag would stay set and the costumes would not be
  // put back.
  if (tw <= 0 || th <= 0 || !strip.Create(tw, th * n, 0) || !work.Create(w, h, 0)) return false;
  PlayFlags& flags = GetPlayFlags();
  flags.current |= kPlayThumbnail;
  // A standing picture that loads marks its costume seen: these are only thumbnails, so the
  // player's unlocked costumes are put back as they were.
  std::vector<std::vector<uint8_t>> seen;
  for (const auto& wears : sp.wearTable) {
    std::vector<uint8_t>& row = seen.emplace_back();
    for (const WearEntry& wear : wears) row.push_back(wear.seen);
  }
  std::vector<uint8_t> shrunk;
  UDIB cell;
  for (int32_t i = 0; i < n; ++i) {
    if (!BuildThumbnailScene(i)) continue;
    UDIBNode::DrawList(sp.objectManager->GetFirstNode(), work, 0, 0);
    ShrinkImage(work, shrunk, kThumbnailScale);
    // The copy below takes shrunk.size() bytes, so the buffer must match the cell exactly at four
    // bytes per pixel: 120 * 90 * 4 = 43200.
    if (shrunk.size() != static_cast<std::size_t>(tw) * th * 4 || !cell.Create(tw, th, 0)) continue;
    std::memcpy(cell.pixels, shrunk.data(), shrunk.size());
    strip.Blt(kBlendCopy, 0, i * th, cell, nullptr, 0);
  }
  // Both tables bound the loops, so a table that changed size during rendering is not read or
  // written past its end.
  for (std::size_t c = 0; c < seen.size() && c < sp.wearTable.size(); ++c)
    for (std::size_t k = 0; k < seen[c].size() && k < sp.wearTable[c].size(); ++k) sp.wearTable[c][k].seen = seen[c][k];
  flags.current &= ~kPlayThumbnail;
  return true;
}

// An open thumbnail is darkened unless hovered. BuildPage draws the dark state into image, and
// DrawPages draws the hovered one in full brightness into its target. One that is not open gets no
// picture, but on the CG pages still its numbers.
void CMuseumMode::DrawThumbnail(UDIB& target, int32_t i, bool hoveredNow) {
  const auto [x, y] = thumbPositions[static_cast<std::size_t>(i)];
  if (IsThumbnailOpen(i) && static_cast<uint32_t>(i) < thumbnailStrip.frameCount && thumbnailStrip.pixels) {
    ShowFrame(thumbnailStrip, static_cast<uint32_t>(i));
    if (target.Blt(kBlendCopy, x, y, thumbnailStrip, nullptr, 0) && !hoveredNow) {
      // The dark fill must cover the same place as the copied cell, so the strip's own offset is
      // added to the position.
      const ImageRect cell{x + thumbnailStrip.offsetX, y + thumbnailStrip.offsetY, thumbnailStrip.cellWidth,
                           thumbnailStrip.cellHeight};
      target.BlendFill(&cell, kHalfBlack);
    }
  }
  if (subPhase == kCgPages) DrawThumbnailNumbers(target, i);
}

// Draws the number of entries, a separator and the number complete, lowest digit first. With x at
// 100, a step of -8, 12 entries and 5 complete, it puts 2 at 100, 1 at 92, the separator at 84 and
// 5 at 76, which reads 5, separator, 12 from left to right.
void CMuseumMode::DrawThumbnailNumbers(UDIB& target, int32_t i) {
  if (!thumbNumber.pixels || thumbNumber.frameCount == 0) return;
  uint32_t entries = 0;
  const uint32_t complete = GetSystemParameter().gallery.CountComplete(page, i, entries);
  int32_t x = thumbPositions[static_cast<std::size_t>(i)].first;
  const int32_t y = thumbPositions[static_cast<std::size_t>(i)].second;
  uint32_t last = 0;
  auto digits = [&](uint32_t value) {
    // The do loop makes a value of 0 draw one digit.
    do {
      last = value % 10;
      ShowFrame(thumbNumber, last);
      target.Blt(-1, x, y, thumbNumber, nullptr, 0);
      x += thumbNumberStep;
      value /= 10;
    } while (value > 0);
  };
  digits(entries);
  // Without a separator cell, the digit drawn last is repeated in its place; for 12 entries that
  // is the 1.
  ShowFrame(thumbNumber, thumbNumber.frameCount > kSeparatorCell ? kSeparatorCell : last);
  target.Blt(-1, x, y, thumbNumber, nullptr, 0);
  x += thumbNumberStep;
  digits(complete);
}

bool CMuseumMode::DrawPages(UDIB& target, int32_t h) {
  // While the viewer is open it draws the frame itself, and page icons and thumbnails are left
  // out.
  if (subPhase == kCgPages && (GetPlayFlags().current & kPlayReplay) != 0) {
    cgViewer.UpdateFrame(target, target);
    return true;
  }
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    UDIB& icon = buttons[k];
    const int32_t id = kPageIconBase + static_cast<int32_t>(k);
    // Frame 2 marks the current page and wins over hovering, frame 1 is the hovered icon and frame
    // 0 the rest.
    ShowFrame(icon, static_cast<int32_t>(k) == page ? 2 : h == id ? 1 : 0);
    if (icon.pixels) target.Blt(-1, 0, 0, icon, nullptr, 0);
  }
  if (h >= 0 && h < kMaxThumbnails) {
    if (!IsThumbnailOpen(h)) return false;
    DrawThumbnail(target, h, true);
  }
  return true;
}

void CMuseumMode::PageAction(int32_t id) {
  CSystemParameter& sp = GetSystemParameter();
  PlayFlags& flags = GetPlayFlags();
  // With a viewer or replay running, a click never reaches the page below. On the CG pages it
  // applies the viewer's choice, and the viewer closes when there is none or ApplyChoice returns a
  // negative value.
  if ((flags.current & kPlayReplay) != 0) {
    if (subPhase != kCgPages) return;
    if (cgViewer.choice >= 0 && cgViewer.ApplyChoice() >= 0) return;
    CloseCgViewer();
    return;
  }
  if (id >= kPageIconBase && static_cast<std::size_t>(id - kPageIconBase) < buttons.size()) {
    // A click on the current page's icon changes nothing, which avoids loading or rendering the
    // strip again.
    if (id - kPageIconBase != page) {
      page = id - kPageIconBase;
      BuildPage();
      hovered = kItemSpent;
    }
    return;
  }
  if (!IsThumbnailOpen(id)) return;
  if (subPhase == kCgPages) {
    // The cut-in option stays as the player set it; the viewer's own switch changes it.
    if (cgViewer.SetGroup(page, id)) flags.current |= kPlayReplay;
    return;
  }
  int32_t count = 0;
  std::u16string label;
  const int32_t first = sp.sceneList.GetItem(page, id, count);
  if (first < 0 || sp.sceneList.GetRecord(first, &label, nullptr) < 0) return;
  // The script is reset before the jump, while the replay flag and the core mode change only after
  // the jump has succeeded.
  sp.script.Reset();
  // A label the script does not have is reported by LabelJump; the museum then stays, rather
  // than running the script from its start as a replay.
  if (sp.script.LabelJump(label.c_str()) < 0) return;
  flags.current |= kPlayReplay;
  sp.coreMode = 0;
}

void CMuseumMode::CloseCgViewer() {
  PlayFlags& flags = GetPlayFlags();
  // Calling this with no viewer open does nothing. Otherwise the page is rebuilt first, and
  // clearing the flag then hands drawing and clicks back to it.
  if ((flags.current & kPlayReplay) == 0) return;
  BuildPage();
  hovered = kItemSpent;
  flags.current &= ~kPlayReplay;
}
