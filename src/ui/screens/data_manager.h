// UDataManager, the save and the load screen in one object (registered under both ids): the slot
// files in pages with their thumbnails, four sort orders, page buttons, the slot details under
// the cursor, and the question before a used slot is overwritten. It reads only the head of the
// slot files; the core saves and loads.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/slot_viewer.h"
#include "ui/screens/system_screen.h"

struct SlotSortRecord {
  int32_t slot = 0;
  double key = 0;  // the save's date and time as one number; 0 without a usable file
};

// What a slot file's head holds for the screen.
struct SlotFileHead {
  bool used = false;   // a file is there
  bool valid = false;  // written by this game, its head whole
  SlotPreview preview;
  std::vector<uint8_t> thumbnail;  // bottom-up rows, when asked for and of the present size
};
// Reads the head of the slot's file; the thumbnail only when asked for.
SlotFileHead ReadSlotFileHead(int32_t slot, bool withThumbnail);
// The digits of the date and then of the time, in reading order, as one decimal number.
double SlotSortKey(const SlotPreview& preview);
// Stable sort by the sort mode: 0 slot ascending, 1 (and any unknown mode) descending, 2 oldest
// first with the empty slots last, 3 newest first.
void SortSlots(std::vector<SlotSortRecord>& order, int32_t mode);

class UDataManager : public ISystemScreen {
 public:
  // Hit ids besides the slots (0 to "data slots" - 1) and the page buttons.
  static constexpr int32_t kSortButtonId = 80;
  static constexpr int32_t kDefaultPageButtonId = 100;

  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override;
  virtual void BuildSortOrder();
  virtual void LoadPage(UDIB& target);

  const std::vector<SlotSortRecord>& SortOrder() const { return sortOrder; }
  const std::vector<SlotPageEntry>& PageEntries() const { return pageEntries; }
  USlotViewer& Viewer() { return viewer; }
  int32_t PageMax() const { return pageMax; }
  int32_t DataSlots() const { return dataSlots; }
  int32_t FirstPageButtonId() const { return noBegin; }

 private:
  bool LoadLayout();
  bool SaveScreenOpen() const;
  // The base picture of the open screen over the backdrop, the hit table and the page.
  void ComposePage();
  void ChangePage(int32_t newPage);
  void DrawButtons(UDIB& frame, int32_t& id);
  void DrawThumbnail(UDIB& target, const SlotPageEntry& entry, const std::vector<uint8_t>& rows) const;
  void SetThumbnailAlpha(UDIB& target, const SlotPageEntry& entry) const;

  UDIB pagePicture;
  std::vector<UDIB> pageButtons;
  UDIB sortButtons[4];
  bool sortButtonLoaded[4] = {};
  UDIB autoOnly, noData, selectFrame;
  UDIB saveModeButton, loadModeButton, configModeButton, statusModeButton, backButton, titleButton, exitButton;
  int32_t noBegin = kDefaultPageButtonId;
  int32_t pageMax = 0;
  int32_t dataSlots = 0;
  std::vector<std::pair<int32_t, int32_t>> slotPositions;
  std::pair<int32_t, int32_t> thumbnailOffset{};
  std::vector<SlotSortRecord> sortOrder;
  std::vector<SlotPageEntry> pageEntries;
  // The page position whose slot the open confirmation is about.
  int32_t confirmPosition = -1;
  USlotViewer viewer;
};
