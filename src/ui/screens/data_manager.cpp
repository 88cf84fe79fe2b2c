// The save/load screen: its layout, the sort order over the slot files, the page with its
// thumbnails and markers, hover, and the ids it hands the core.
#include "ui/screens/data_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include "graphics/image_loader.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "scene/gvxx_object_manager_basic.h"
#include "settings/configuration.h"
#include "settings/system_parameter.h"
#include "ui/screens/screen_sound.h"

namespace {

// Opening reads the head of each slot file, sorts the slots by the saved mode and composes one
// page of them into the canvas; sortOrder links a position on the page to a slot. Update maps the
// mouse through the hit table to a position or button, draws the hover state over the canvas and
// keeps the id in selectedId. Act turns that id into a new page, a new order or a slot id for the
// core. A save onto an existing file first goes through the viewer's question, with
// confirmPosition remembering the position until it is answered.
constexpr int32_t kCoreModeTitle = 6;
constexpr uint32_t kButtonDisabledFrame = 2;
// Slot ids end where the sort buttons begin, and page-button ids end with the hit table's 127.
constexpr int32_t kMaxDataSlots = UDataManager::kSortButtonId;
constexpr int32_t kMaxPages = 128;

std::u16string Key(const char16_t* format, int n) { return platform::text::Format(format, n); }

// The sign is tested before the cast, which would turn -1 into a huge index.
bool IsSlotId(int32_t id, std::size_t entries) { return id >= 0 && static_cast<std::size_t>(id) < entries; }

}  // namespace

// Two separate answers come back: used says that a file opened, valid says that its head and
// preview could be read for the current script. Every early return after the open leaves used set
// and valid clear.
SlotFileHead ReadSlotFileHead(int32_t slot, bool withThumbnail) {
  SlotFileHead head;
  const CSystemParameter& sp = GetSystemParameter();
  std::shared_ptr<platform::files::ReadFile> file = platform::files::ReadFile::Open(sp.GetSlotPath(slot));
  if (!file) return head;
  // Whatever stands there, also a file of another build or a broken one, is not overwritten
  // without a question.
  head.used = true;
  uint8_t start[kSlotHeadSize];
  if (!file->ReadExactAt(0, start, sizeof start)) return head;
  // The head starts with the script's digest; a file that carries another one counts as used but
  // is never shown or offered for loading.
  if (!std::equal(sp.scriptDigest.begin(), sp.scriptDigest.end(), start)) return head;
  // The length follows the digest, lowest byte first: bytes 0x10, 0x27, 0, 0 give 10000. It covers
  // the thumbnail and the preview together.
  const uint64_t length = static_cast<uint64_t>(start[32]) | (static_cast<uint64_t>(start[33]) << 8) |
                          (static_cast<uint64_t>(start[34]) << 16) | (static_cast<uint64_t>(start[35]) << 24);
  // The preview ends the two blocks; both must lie inside the file.
  if (length < kSlotPreviewSize || kSlotHeadSize + length > file->Size()) return head;
  uint8_t preview[kSlotPreviewSize];
  if (!file->ReadExactAt(kSlotHeadSize + length - kSlotPreviewSize, preview, sizeof preview)) return head;
  head.preview = ParseSlotPreview(preview);
  head.valid = true;
  // A thumbnail of another size (saved with another ratio) is not shown.
  const uint64_t thumbnailBytes = static_cast<uint64_t>(sp.thumbnailWidth) * sp.thumbnailHeight * 4;
  if (withThumbnail && thumbnailBytes > 0 && length - kSlotPreviewSize == thumbnailBytes) {
    head.thumbnail.resize(static_cast<std::size_t>(thumbnailBytes));
    // A thumbnail that cannot be read is dropped, while the slot stays valid with its preview
    // text.
    if (!file->ReadExactAt(kSlotHeadSize, head.thumbnail.data(), head.thumbnail.size())) head.thumbnail.clear();
  }
  return head;
}

double SlotSortKey(const SlotPreview& preview) {
  // The digits of date and time are strung into one number and other characters skipped: 1/2 and
  // 3:4 give 1234. Comparing such keys as times relies on texts with equal digit counts. Texts
  // without digits give 0, the key of an empty slot.
  double key = 0;
  for (const std::u16string* text : {&preview.date, &preview.time})
    for (const char16_t c : *text)
      if (c >= u'0' && c <= u'9') key = key * 10 + (c - u'0');
  return key;
}

void SortSlots(std::vector<SlotSortRecord>& order, int32_t mode) {
  auto bySlotUp = [](const SlotSortRecord& a, const SlotSortRecord& b) { return a.slot < b.slot; };
  auto bySlotDown = [](const SlotSortRecord& a, const SlotSortRecord& b) { return a.slot > b.slot; };
  // Keys 0, 5 and 3 come out as 3, 5, 0. Two zero keys compare as equal, as the sort requires.
  auto oldestFirst = [](const SlotSortRecord& a, const SlotSortRecord& b) {
    // Empty slots after all the others.
    if (a.key == 0 || b.key == 0) return a.key != 0 && b.key == 0;
    return a.key < b.key;
  };
  // Zero is the smallest key, so empty slots fall to the end here without a special case.
  auto newestFirst = [](const SlotSortRecord& a, const SlotSortRecord& b) { return a.key > b.key; };
  switch (mode) {
    case 0: std::stable_sort(order.begin(), order.end(), bySlotUp); break;
    case 2: std::stable_sort(order.begin(), order.end(), oldestFirst); break;
    case 3: std::stable_sort(order.begin(), order.end(), newestFirst); break;
    // Mode 1 and any unknown mode sort by falling slot number. The sorts are stable, so slots with
    // equal keys stay in the order they had before.
    default: std::stable_sort(order.begin(), order.end(), bySlotDown); break;
  }
}

bool UDataManager::LoadLayout() {
  const ConfigSection* s = SelectSection(u"data screen");
  noBegin = GetConfigInt(s, u"no begin");
  // A missing or zero setting falls back to the default id of the first page button.
  if (noBegin == 0) noBegin = kDefaultPageButtonId;
  pageMax = std::clamp(GetConfigInt(s, u"page max"), 0, kMaxPages);
  dataSlots = std::clamp(GetConfigInt(s, u"data slots"), 0, kMaxDataSlots);
  LoadSprite(u"auto only", autoOnly);
  LoadSprite(u"no data", noData);
  LoadSprite(u"select frame", selectFrame);
  // Page buttons are required: one that fails ends the load before SetLoaded, so Open fails and
  // the next opening reads the layout again. The sort buttons may be absent and are flagged one by
  // one.
  pageButtons.assign(static_cast<std::size_t>(pageMax), UDIB{});
  for (int32_t n = 0; n < pageMax; ++n)
    if (!LoadSprite(Key(u"page button%d", n).c_str(), pageButtons[static_cast<std::size_t>(n)])) return false;
  for (int n = 0; n < 4; ++n) sortButtonLoaded[n] = LoadSprite(Key(u"sort button%d", n).c_str(), sortButtons[n]);
  slotPositions.clear();
  // Positions are read up to the first missing number; page positions beyond them stay unusable in
  // LoadPage.
  for (int n = 0;; ++n) {
    int x = 0, y = 0;
    if (!GetConfigIntPair(s, Key(u"slot%d pos", n), x, y)) break;
    slotPositions.emplace_back(x, y);
  }
  GetConfigIntPair(s, u"thumb interval pos", thumbnailOffset.first, thumbnailOffset.second);
  LoadSprite(u"save mode", saveModeButton);
  LoadSprite(u"load mode", loadModeButton);
  LoadSprite(u"config mode", configModeButton);
  LoadSprite(u"status mode", statusModeButton);
  LoadSprite(u"back button", backButton);
  LoadSprite(u"title button", titleButton);
  LoadSprite(u"exit button", exitButton);
  viewer.LoadLayout();
  SetLoaded();
  return true;
}

bool UDataManager::SaveScreenOpen() const {
  // Save and load share this class; the play flags tell which of the two is open, and Act asks
  // here again.
  return OpenScreenId(GetPlayFlags().current) == static_cast<uint32_t>(kScreenSave);
}

bool UDataManager::Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) {
  if (!IsLoaded() && !LoadLayout()) return false;
  // The page is remembered between openings and reset only when it lies outside the layout's
  // range.
  if (page < 0 || page >= pageMax) page = 0;
  BeginOpen(id, backdropSurface, canvasSurface, spare);
  confirmPosition = -1;

  for (UDIB* b : {&saveModeButton, &loadModeButton, &configModeButton, &statusModeButton, &backButton,
                  &titleButton, &exitButton})
    b->SelectFrame(0);
  const CSystemParameter& sp = GetSystemParameter();
  const bool title = sp.coreMode == kCoreModeTitle;
  const bool replay = (GetPlayFlags().current & kPlayReplay) != 0;
  const bool actions = sp.objectManager && sp.objectManager->IsActionRunning();
  // The button of the mode already open is disabled along with those the state of the game rules
  // out.
  if (id == kScreenSave || title || replay || actions) saveModeButton.SelectFrame(kButtonDisabledFrame);
  if (id == kScreenLoad || replay) loadModeButton.SelectFrame(kButtonDisabledFrame);
  if (title || replay) statusModeButton.SelectFrame(kButtonDisabledFrame);

  // The order must exist before the page is composed, because LoadPage looks its slots up in it.
  BuildSortOrder();
  ComposePage();
  return true;
}

void UDataManager::ComposePage() {
  if (canvas && backdrop) canvas->Blt(kBlendCopy, 0, 0, *backdrop, nullptr, 0);
  const bool save = SaveScreenOpen();
  // The surface first holds the base picture and then the hit table, which stays for Update. If
  // the table is missing it is emptied, so the base's pixels are not read as ids.
  if (LoadSprite(save ? u"save base" : u"load base", pagePicture) && canvas)
    canvas->Blt(-1, 0, 0, pagePicture, nullptr, 0);
  if (!LoadSprite(u"hit table", pagePicture)) pagePicture.Release();
  // Thumbnails and markers go into the canvas, so hovering copies them back without touching the
  // files again.
  if (canvas) LoadPage(*canvas);
}

void UDataManager::BuildSortOrder() {
  const int32_t count = dataSlots * pageMax;
  sortOrder.assign(static_cast<std::size_t>(count), SlotSortRecord{});
  for (int32_t i = 0; i < count; ++i) {
    SlotSortRecord& record = sortOrder[static_cast<std::size_t>(i)];
    record.slot = i;
    // Every slot on every page is read, not just the visible ones, so the thumbnails are left out
    // here.
    const SlotFileHead head = ReadSlotFileHead(i, false);
    // Anything unreadable keeps the key 0 and sorts as an empty slot.
    if (head.valid) record.key = SlotSortKey(head.preview);
  }
  SortSlots(sortOrder, GetSystemParameter().saveSortMode);
}

void UDataManager::DrawThumbnail(UDIB& target, const SlotPageEntry& entry, const std::vector<uint8_t>& rows) const {
  const CSystemParameter& sp = GetSystemParameter();
  const int32_t width = sp.thumbnailWidth, height = sp.thumbnailHeight;
  // The byte count must match the thumbnail size exactly. This also stops an empty list, which is
  // what a slot without a thumbnail passes.
  if (!target.Is32Bit() || rows.size() != static_cast<std::size_t>(width) * height * 4) return;
  // Only the part inside the target: a layout may place a thumbnail partly off the screen.
  const int32_t left = std::max(entry.thumbnailX, 0);
  // The sum is made in 64 bits, so a large position from the layout cannot overflow before it is
  // cut to the target's width.
  const int32_t right = std::min<int64_t>(static_cast<int64_t>(entry.thumbnailX) + width, target.Width());
  if (right <= left) return;
  uint32_t* pixels = target.GetPixels32();
  for (int32_t r = 0; r < height; ++r) {
    // Row r of the file is the r-th from the bottom of the thumbnail.
    const int64_t y = static_cast<int64_t>(entry.thumbnailY) + height - 1 - r;
    // Rows above or below the target are skipped one by one. With a thumbnail at y 20, 100 high,
    // file row 0 lands on y 119.
    if (y < 0 || y >= target.Height()) continue;
    // Columns cut off at the left are skipped in the source too: at x -10 the copy starts 10
    // pixels, or 40 bytes, into the row.
    const uint8_t* from = rows.data() + (static_cast<std::size_t>(r) * width + (left - entry.thumbnailX)) * 4;
    // The target's memory also runs from the bottom up, so y 0 is its last row.
    uint32_t* to = pixels + (static_cast<std::size_t>(target.Height() - 1 - y) * target.Width() + left);
    std::copy(from, from + static_cast<std::size_t>(right - left) * 4, reinterpret_cast<uint8_t*>(to));
  }
}

void UDataManager::SetThumbnailAlpha(UDIB& target, const SlotPageEntry& entry) const {
  const CSystemParameter& sp = GetSystemParameter();
  if (!target.Is32Bit()) return;
  const int64_t left = std::max(entry.thumbnailX, 0);
  const int64_t top = std::max(entry.thumbnailY, 0);
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(entry.thumbnailX) + sp.thumbnailWidth, target.Width());
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(entry.thumbnailY) + sp.thumbnailHeight, target.Height());
  uint32_t* pixels = target.GetPixels32();
  // The mask sets alpha to full and keeps the colours, making the area of an empty slot opaque. If
  // the area lies off the target, the loops do not run.
  for (int64_t y = top; y < bottom; ++y)
    for (int64_t x = left; x < right; ++x) pixels[(target.Height() - 1 - y) * target.Width() + x] |= 0xFF000000u;
}

void UDataManager::LoadPage(UDIB& target) {
  const CSystemParameter& sp = GetSystemParameter();
  const bool save = SaveScreenOpen();
  pageEntries.assign(static_cast<std::size_t>(dataSlots), SlotPageEntry{});
  for (int32_t i = 0; i < dataSlots; ++i) {
    SlotPageEntry& entry = pageEntries[static_cast<std::size_t>(i)];
    // Positions count through the sorted list, not through slot numbers: page 2 with 8 slots a
    // page and position 3 gives record 19.
    const int64_t record = static_cast<int64_t>(page) * dataSlots + i;
    // A position past the last slot, or one the layout does not place, stays empty and unusable.
    if (record >= static_cast<int64_t>(sortOrder.size()) || static_cast<std::size_t>(i) >= slotPositions.size())
      continue;
    entry.slot = sortOrder[static_cast<std::size_t>(record)].slot;
    entry.thumbnailX = slotPositions[static_cast<std::size_t>(i)].first + thumbnailOffset.first;
    entry.thumbnailY = slotPositions[static_cast<std::size_t>(i)].second + thumbnailOffset.second;
    // When saving, every slot but 0 may be chosen even if empty. When loading, a slot starts
    // disabled until its file proves valid.
    entry.enabled = save && entry.slot != 0 ? 1 : 0;

    SlotFileHead head = ReadSlotFileHead(entry.slot, sp.thumbnailRatio > 0);
    entry.used = head.used;
    if (head.valid) {
      entry.valid = true;
      entry.preview = std::move(head.preview);
      DrawThumbnail(target, entry, head.thumbnail);
      // A valid file opens the slot for loading, slot 0 included, but slot 0 stays closed to
      // saving.
      if (!save || entry.slot != 0) entry.enabled = 1;
    } else if (!head.used && sp.thumbnailRatio > 0) {
      SetThumbnailAlpha(target, entry);
    }

    // Two cases get a marker: a slot open for saving without a valid file, and a disabled slot.
    // Slot 0 has a picture of its own when disabled. A foreign file looks empty here, though Act
    // still asks before replacing it.
    if (entry.enabled && !entry.valid)
      target.Blt(-1, entry.thumbnailX, entry.thumbnailY, noData, nullptr, 0);
    else if (!entry.enabled)
      target.Blt(-1, entry.thumbnailX, entry.thumbnailY, entry.slot != 0 ? noData : autoOnly, nullptr, 0);
  }
}

void UDataManager::DrawButtons(UDIB& frame, int32_t& id) {
  for (std::size_t n = 0; n < pageButtons.size(); ++n) {
    const int32_t buttonId = noBegin + static_cast<int32_t>(n);
    // The current page's frame takes priority over the hover frame, so hovering it changes
    // nothing. The sort buttons below follow the same rule.
    pageButtons[n].SelectFrame(static_cast<int32_t>(n) == page ? 1 : (buttonId == id ? 2 : 0));
    frame.Blt(-1, 0, 0, pageButtons[n], nullptr, 0);
  }
  const int32_t mode = GetSystemParameter().saveSortMode;
  for (int n = 0; n < 4; ++n) {
    if (!sortButtonLoaded[n]) continue;
    sortButtons[n].SelectFrame(n == mode ? 1 : (kSortButtonId + n == id ? 2 : 0));
    frame.Blt(-1, 0, 0, sortButtons[n], nullptr, 0);
  }
  const struct {
    UDIB* button;
    int32_t id;
  } buttons[] = {{&saveModeButton, kActionToSave}, {&loadModeButton, kActionToLoad},
                 {&configModeButton, kActionToConfig}, {&statusModeButton, kActionToStatus},
                 {&backButton, kActionBack},     {&titleButton, kActionTitle},
                 {&exitButton, kActionQuit}};
  for (const auto& b : buttons) {
    if (b.button->frame == kButtonDisabledFrame) {
      // Clearing the caller's id keeps a disabled button silent and out of Act's reach.
      if (id == b.id) id = -1;
    } else {
      b.button->SelectFrame(id == b.id ? 1 : 0);
    }
    frame.Blt(-1, 0, 0, *b.button, nullptr, 0);
  }
}

bool UDataManager::Update(UDIB& frame) {
  CSystemParameter& sp = GetSystemParameter();
  if (viewer.IsOpen()) return viewer.UpdateHover(frame, sp.mouseX, sp.mouseY);
  // Values 128 to 254 of the hit table select nothing, like 255; -2 must stay "redraw".
  int32_t id = std::max(HitTableValueAtCursor(pagePicture), -1);
  if (id == selectedId) return true;

  if (canvas) frame.Blt(kBlendCopy, 0, 0, *canvas, nullptr, 0);
  if (IsSlotId(id, pageEntries.size())) {
    const SlotPageEntry& entry = pageEntries[static_cast<std::size_t>(id)];
    // A disabled slot gives up its id and shows neither frame nor details.
    if (!entry.enabled) {
      id = -1;
    } else {
      // No range check is needed: LoadPage enables a slot only if the layout has a position for
      // it.
      const auto& at = slotPositions[static_cast<std::size_t>(id)];
      frame.Blt(-1, at.first, at.second, selectFrame, nullptr, 0);
      viewer.DrawSlotDetails(entry, frame, canvas);
    }
  } else if (id >= 0 && id < kSortButtonId && id < noBegin) {
    // A hit value past the slots of the page is no control.
    id = -1;
  }
  DrawButtons(frame, id);
  // The finished page is kept in the spare layer, which Act passes to the viewer when it has to
  // ask.
  if (spareLayer) spareLayer->Blt(kBlendCopy, 0, 0, frame, nullptr, 0);
  if (id != -1) GetScreenSound().PlaySystemSound(u"check");
  selectedId = id;
  sp.frameChanged = 1;
  return true;
}

void UDataManager::ChangePage(int32_t newPage) {
  page = newPage;
  selectedId = -1;
  // Without both surfaces the page number changes but nothing is composed.
  if (backdrop && canvas) ComposePage();
}

bool UDataManager::Act() {
  if (viewer.IsOpen()) {
    // Back cancels the question, and any other id is left to the viewer. A result of 0 confirms,
    // another result from 0 up ends it, and a negative one leaves it open with confirmPosition
    // kept.
    const int32_t result = selectedId == kActionBack ? viewer.Cancel() : viewer.Decide();
    if (result == 0 && IsSlotId(confirmPosition, pageEntries.size()))
      selectedId = kActionSlot + pageEntries[static_cast<std::size_t>(confirmPosition)].slot;
    else if (result >= 0)
      selectedId = kActionNone;
    if (result >= 0) confirmPosition = -1;
    return true;
  }
  const int32_t id = selectedId;
  if (IsSlotId(id, pageEntries.size())) {
    const SlotPageEntry& entry = pageEntries[static_cast<std::size_t>(id)];
    if (!entry.enabled) return true;
    const bool save = SaveScreenOpen();
    // An unused slot is saved to, and a valid one loaded from, without a question. The test for
    // saving is used and not valid, so a file that cannot be read is still asked about.
    if ((save && !entry.used) || (!save && entry.valid)) {
      // The core receives the real slot number and not the position on the page, which depends on
      // the sort order.
      selectedId = kActionSlot + entry.slot;
    } else if (save) {
      confirmPosition = id;
      viewer.Open(entry, spareLayer);
    }
    return true;
  }
  if (id >= kSortButtonId && id < kSortButtonId + 4) {
    // The records are reordered with the keys read at opening, and the files are not read again.
    // The first page is then shown, since the old page would hold other slots.
    SortSlots(sortOrder, id - kSortButtonId);
    GetSystemParameter().saveSortMode = id - kSortButtonId;
    ChangePage(0);
    return true;
  }
  if (id >= noBegin && id < noBegin + pageMax) {
    if (id - noBegin != page) ChangePage(id - noBegin);
    return true;
  }
  return true;
}
