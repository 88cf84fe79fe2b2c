// CMessageWindow: the text window of the story ("mesg"). It types the speaker's name and the
// message over the window picture tinted with the player's window colour, animates the prompt
// icon while the game waits for a click, and can stack the messages of a sync group in rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib_text.h"
#include "ui/windows/window_with_system_buttons.h"

// One row of the multi-message form.
struct MessageRow {
  UDIBText name;
  int32_t align = 0;  // 0 left, 1 centre, 2 right
  int32_t nameX = 0, nameY = 0;
  uint32_t nameColor = 0xFFFFFFFFu;
  UDIBText text;
  int32_t textX = 0, textY = 0;
};

class CMessageWindow : public IWindowWithSystemButtons {
 public:
  // More rows than a sync group can fill are never used.
  static constexpr int32_t kMaxRows = 255;

  CMessageWindow();

  // Reads the layout section "message window"; the name is not used.
  bool LoadImage(const char16_t* name) override;
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  void SetPosition(int32_t px, int32_t py) override;
  // Hiding also clears the texts.
  void SetShown(bool shown) override;
  // Types in message mode, animates the prompt while waiting, then hovers the buttons.
  void UpdateFrame(UDIB& frame, UDIB& back) override;
  // Every frame while it types; in the waiting modes, the prompt's next step.
  void AddFrameWorkDue(platform::FrameDue& due) override;
  // The texts, then the buttons.
  void DrawButtons(UDIB& target, int32_t x, int32_t y) override;
  // Its byte keeps its place in the hold block, but the window stays pinned whatever was read:
  // no hold button exists for it, so a 0 from a damaged file would hide the story for good.
  bool LoadHoldState(SaveReader& in) override;

  // Starts typing a message in a row (0-based) or, for a row not below the row count (-1), in
  // the single form. Returns the auto-advance time in ms.
  uint32_t SetMessage(int32_t row, const std::u16string& text, const std::u16string& name);
  // Shows the rest of the text at once, drawn into the frame.
  void RevealAll(UDIB& frame);
  // Empties the pixels of every text; the texts and their reveal positions stay.
  void ClearText();

  const UDIBText& MessageText() const { return messageText; }
  const UDIBText& NameText() const { return nameText; }
  const std::vector<MessageRow>& Rows() const { return rows; }
  const UDIB& PromptIcon() const { return promptIcon; }
  const UDIB& CutInIcon() const { return cutInIcon; }
  bool InRowForm() const { return multiMode != 0; }
  int32_t BaseSpeed() const { return baseSpeed; }
  uint32_t NameColor() const { return nameColor; }

 private:
  // Whether the prompt animates in this mode.
  static bool PromptSteps(int mode, uint32_t flags);
  void SetUpText(UDIBText& text, int32_t width, int32_t height);
  // Draws the area the text's last step touched onto the frame.
  static void DrawStep(UDIB& frame, const UDIBText& text);

  UDIB promptIcon;
  int32_t promptX = 0, promptY = 0;
  int32_t promptInterval = 0;
  UDIBText nameText;
  int32_t nameX = 0, nameY = 0;
  uint32_t nameColor = 0xFFFFFFFFu;
  UDIBText messageText;
  int32_t textX = 0, textY = 0;
  // Shared by the typing and the prompt animation.
  uint32_t lastStepTime = 0;
  int32_t baseSpeed = 0;
  UDIB cutInIcon;
  int32_t cutInX = 0, cutInY = 0;
  uint8_t multiMode = 0;
  int32_t rowInterval = 0;
  int32_t rowOffset = 0;
  std::vector<MessageRow> rows;
};
