// UStatus, the status screen: a page over the picture of the game on which each layout item is
// drawn only when its expression over the script's variables is non-zero at the opening, with the
// mode and navigation buttons of the config screen, whose ids the core carries out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "ui/screens/interpreter.h"
#include "ui/screens/system_screen.h"

class UStatus : public ISystemScreen {
 public:
  // Items are read from "item0" up; a layout cannot make more than this many sprites.
  static constexpr int kMaxItems = 256;

  bool Open(int32_t id, UDIB* backdropSurface, UDIB* canvasSurface, UDIB* spare) override;
  bool Update(UDIB& frame) override;
  bool Act() override { return false; }

  std::size_t ItemCount() const { return itemSprites.size(); }
  const std::u16string& ItemExpression(std::size_t i) const { return itemExpressions[i]; }
  // The values the items had at the last opening.
  const std::vector<int32_t>& ItemValues() const { return itemValues; }

 private:
  void LoadLayout();
  int32_t Evaluate(const std::u16string& expression);
  // A button that keeps its frame and whose id is never selected at this opening.
  bool Fixed(int32_t id) const;
  void DrawButtons(UDIB& frame, int32_t id);

  UDIB pagePicture;
  std::vector<UDIB> itemSprites;
  std::vector<std::u16string> itemExpressions;
  std::vector<int32_t> itemValues;
  UInterpreter evaluator;
  UDIB saveModeButton, loadModeButton, configModeButton, statusModeButton, backButton, titleButton, exitButton;
  // Not selectable at this opening, whatever frames their strips hold.
  bool saveDisabled = false, loadDisabled = false;
};
