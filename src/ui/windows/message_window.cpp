// The message window: its layout, typing at message speed × base speed, the rows of a sync
// group, the prompt animation and the drawing of picture, texts and buttons.
#include "ui/windows/message_window.h"

#include "graphics/image_loader.h"
#include "platform/clock/clock.h"
#include "script/save_stream.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"

namespace {

// The core modes the window acts in.
constexpr int kModeClickWait = 1;
constexpr int kModeMessage = 2;
constexpr int kModeSelect = 3;
constexpr int kModeTarget = 9;

uint32_t ReadNameColour(const ConfigSection* section, std::u16string_view key) {
  // 0 stands for "no colour given" and becomes opaque white, so the settings cannot ask for the
  // value 0 itself.
  const uint32_t c = GetConfigUnsigned(section, key);
  return c == 0 ? 0xFFFFFFFFu : c;
}

}  // namespace

CMessageWindow::CMessageWindow() {
  ClearText();
  hideFlags |= 1u;
}

// The line length and font sizes go in as values and the font as a pointer, so a later change of
// those sizes in the system parameters does not by itself reach a text set up here.
void CMessageWindow::SetUpText(UDIBText& text, int32_t width, int32_t height) {
  CSystemParameter& sp = GetSystemParameter();
  text.Setup(width, height, &sp.defaultFont, static_cast<uint32_t>(sp.lineLength),
             static_cast<uint32_t>(sp.fontWidth), static_cast<uint32_t>(sp.fontHeight));
  text.SetOutline(true);
}

// The order matters: the picture comes first because the text surfaces take its size, and
// SetPosition comes near the end because it turns the layout positions read before it into draw
// offsets. A failed prompt icon returns false with the picture, name text and rows already set up.
bool CMessageWindow::LoadImage(const char16_t*) {
  const ConfigSection* section = GetConfiguration().FindSection(u"message window");

  // 1. The window picture, tinted with the window colour when drawn.
  const char16_t* base = ConfigSection::GetString(section, u"base window");
  if (!base || !LoadImageByName(base, image)) return false;
  // In a layered picture only child 0 takes the tint; Draw gives the other children just the
  // colour's opacity.
  if (image.children && image.childCount > 0) image.children[0].blendMode = kBlendTint;
  else image.blendMode = kBlendTint;

  // 2.
  int unused1 = 0, unused2 = 0;
  GetConfigRect(section, u"text", textX, textY, unused1, unused2);
  GetConfigRect(section, u"name", nameX, nameY, unused1, unused2);

  // 3. No surface for a picture without width.
  SetUpText(nameText, image.Width(), image.Width() != 0 ? 20 : 0);

  // 4. The rows of the multi-message form.
  nameColor = ReadNameColour(section, u"name color");
  int count = GetConfigInt(section, u"multi messages");
  // Loading starts in the single form even when rows exist; SetMessage switches forms with each
  // message.
  multiMode = 0;
  if (count > kMaxRows) count = kMaxRows;
  if (count > 0) {
    rows.assign(static_cast<std::size_t>(count), MessageRow{});
    rowInterval = GetConfigInt(section, u"mm interval");
    int tx = 0, ty = 0, tw = 0, th = 0, nx = 0, ny = 0, nw = 0, nh = 0;
    GetConfigRect(section, u"mm text", tx, ty, tw, th);
    GetConfigRect(section, u"mm name", nx, ny, nw, nh);
    const uint32_t colour = ReadNameColour(section, u"mm name color");
    int align = GetConfigInt(section, u"mm name align");
    if (align < 0 || align > 2) align = 0;
    for (MessageRow& row : rows) {
      SetUpText(row.text, tw, th);
      SetUpText(row.name, nw, nh);
      row.textX = tx;
      row.textY = ty;
      row.nameX = nx;
      row.nameY = ny;
      row.nameColor = colour;
      row.align = align;
    }
  }

  // 5. The prompt icon, a strip of frames.
  const char16_t* prompt = ConfigSection::GetString(section, u"unagashi icon");
  if (!prompt || !LoadImageByName(prompt, promptIcon)) return false;
  GetConfigIntPair(section, u"unagashi pos", promptX, promptY);
  int i0 = 0, i1 = 0, i2 = 0, frames = 0;
  // Only the fourth number, the frame count, is used. Zero or less counts as one frame.
  GetConfigRect(section, u"unagashi info", i0, i1, i2, frames);
  promptIcon.SetFrameCount(frames > 0 ? static_cast<uint32_t>(frames) : 1u);

  // 6, 7.
  promptInterval = GetConfigInt(section, u"unagashi speed");
  const char16_t* cutIn = ConfigSection::GetString(section, u"cut-in icon");
  // The cut-in icon is optional: without it loading goes on, unlike the window picture and the
  // prompt icon.
  if (cutIn && LoadImageByName(cutIn, cutInIcon)) {
    GetConfigIntPair(section, u"cut-in pos", cutInX, cutInY);
    cutInIcon.SetFrameCount(2);
  }

  // 8.
  SetUpText(messageText, image.Width(), image.Height());
  baseSpeed = GetConfigInt(section, u"base speed");
  lastStepTime = platform::TimeMs();

  // 9. Centred at the bottom unless placed.
  int px = 0, py = 0;
  // In a 1280 x 720 game, a 1000 x 200 picture goes to x = 640 - 500 = 140 and y = 720 - 200 =
  // 520.
  if (!GetConfigIntPair(section, u"base pos", px, py)) {
    const GameGeometry& mw = GetGameGeometry();
    px = mw.gameWidth / 2 - image.Width() / 2;
    py = mw.gameHeight - image.Height();
  }
  SetPosition(WindowPlace(px), WindowPlace(py));

  // 10.
  ClearHoveredButton();
  return true;
}

// Texts and icons are drawn at (0, 0) plus their own offsets, so each move must recompute all of
// them. Rows return to their unstacked places here, since rowOffset is not added; SetMessage adds
// it when it fills a row after the first.
void CMessageWindow::SetPosition(int32_t px, int32_t py) {
  IWindow::SetPosition(px, py);
  // The parts' layout positions may be anything gvxx.cfg holds.
  const auto at = [](int32_t base, int32_t offset) { return WindowPlace(static_cast<int64_t>(base) + offset); };
  nameText.offsetX = at(px, nameX);
  nameText.offsetY = at(py, nameY);
  messageText.offsetX = at(px, textX);
  messageText.offsetY = at(py, textY);
  promptIcon.offsetX = at(px, promptX);
  promptIcon.offsetY = at(py, promptY);
  cutInIcon.offsetX = at(px, cutInX);
  cutInIcon.offsetY = at(py, cutInY);
  for (MessageRow& row : rows) {
    row.name.offsetX = at(px, row.nameX);
    row.name.offsetY = at(py, row.nameY);
    row.text.offsetX = at(px, row.textX);
    row.text.offsetY = at(py, row.textY);
  }
}

uint32_t CMessageWindow::SetMessage(int32_t row, const std::u16string& text, const std::u16string& name) {
  // The cast turns -1 into the largest unsigned value, so one test catches negative rows and rows
  // past the end. With no rows configured, row 0 also lands in the single form.
  if (static_cast<uint32_t>(row) >= rows.size()) {
    nameText.SetColour(nameText.DefaultColour());
    nameText.DrawString(0, 0, name, 0, 0);
    messageText.Reset();
    messageText.SetText(text);
    multiMode = 0;
  } else {
    MessageRow& r = rows[static_cast<std::size_t>(row)];
    // Row 0 begins a new group: it wipes the pixels of all texts and restarts the stacking. Later
    // rows rely on it having come first, because their height builds on the rowOffset left by the
    // rows before.
    if (row == 0) {
      ClearText();
      rowOffset = 0;
    } else {
      r.name.offsetX = WindowPlace(static_cast<int64_t>(x) + r.nameX);
      r.name.offsetY = WindowPlace(static_cast<int64_t>(y) + r.nameY + rowOffset);
      r.text.offsetX = WindowPlace(static_cast<int64_t>(x) + r.textX);
      r.text.offsetY = WindowPlace(static_cast<int64_t>(y) + r.textY + rowOffset);
    }
    // Measured before the text is set, this moves the start for the next row. If the first text
    // measures 40 and the interval is 4, the second row sits 44 lower.
    rowOffset = WindowPlace(static_cast<int64_t>(rowOffset) + r.text.MeasureText(text) + rowInterval);
    const int32_t w = r.name.Width();
    // The origin is the point the name is aligned to: for a width of 200 it is 0 for left, 100 for
    // centre and 200 for right.
    const int32_t origin = r.align == 1 ? w / 2 : r.align == 2 ? w : 0;
    r.name.SetColour(r.name.DefaultColour());
    r.name.DrawString(origin, 0, name, r.align, 0);
    r.text.Reset();
    r.text.SetText(text);
    multiMode = 1;
  }
  // Restarting the clock makes the first character wait a full typing step.
  lastStepTime = platform::TimeMs();
  const uint32_t autoSpeed = static_cast<uint32_t>(GetSystemParameter().autoSpeed);
  // With autoSpeed 1, baseSpeed 30 and 20 characters this gives 2 * 30 * 20 = 1200 ms. An empty
  // text gives 0.
  return (autoSpeed + 1) * static_cast<uint32_t>(baseSpeed) * static_cast<uint32_t>(text.size());
}

void CMessageWindow::DrawStep(UDIB& frame, const UDIBText& text) {
  const ImageRect& d = text.DirtyRect();
  // An empty rectangle means the step touched no pixels, so nothing is drawn.
  if (d.width <= 0 || d.height <= 0) return;
  frame.Blt(-1, d.x, d.y, text, &d, 0);
}

void CMessageWindow::RevealAll(UDIB& frame) {
  if (multiMode) {
    for (MessageRow& row : rows) {
      // Finished texts are skipped, so their last dirty area is not blended onto the frame a
      // second time.
      if (row.text.RevealIndex() >= row.text.Text().size()) continue;
      row.text.RevealAll();
      DrawStep(frame, row.text);
    }
  } else if (messageText.RevealIndex() < messageText.Text().size()) {
    messageText.RevealAll();
    DrawStep(frame, messageText);
  }
}

void CMessageWindow::ClearText() {
  nameText.Clear();
  messageText.Clear();
  for (MessageRow& row : rows) {
    row.name.Clear();
    row.text.Clear();
  }
}

// AddFrameWorkDue and UpdateFrame both ask this, so a frame is requested for the prompt in just
// the modes where it moves. Auto mode stops it.
bool CMessageWindow::PromptSteps(int mode, uint32_t flags) {
  return (mode == kModeClickWait || mode == kModeSelect || mode == kModeTarget) && !(flags & kPlayAuto);
}

void CMessageWindow::AddFrameWorkDue(platform::FrameDue& due) {
  IWindowWithSystemButtons::AddFrameWorkDue(due);
  if (!IsVisible()) return;
  const int mode = GetSystemParameter().coreMode;
  if (mode == kModeMessage) {
    due.NextFrame();
  } else if (PromptSteps(mode, GetPlayFlags().current)) {
    // The same start time and interval as the prompt test in UpdateFrame; a change to one must be
    // made to the other.
    due.Elapsed(lastStepTime, static_cast<uint32_t>(promptInterval));
  }
}

void CMessageWindow::UpdateFrame(UDIB& frame, UDIB& back) {
  if (!IsVisible()) return;
  CSystemParameter& sp = GetSystemParameter();
  const uint32_t flags = GetPlayFlags().current;
  const uint32_t now = platform::TimeMs();
  // The mode is read once: when typing ends below, the prompt and the button hover begin with the
  // next call.
  const int mode = sp.coreMode;

  if (mode == kModeMessage) {
    if (sp.messageSpeed == 0 || (flags & kPlaySkip)) {
      RevealAll(frame);
      // The unsigned difference in the test below stays right when the clock wraps. A messageSpeed
      // of 2 and a baseSpeed of 15 give one step every 30 ms.
      sp.coreMode = kModeClickWait;
    } else if (now - lastStepTime >= static_cast<uint32_t>(sp.messageSpeed) * static_cast<uint32_t>(baseSpeed)) {
      // A text whose last character is drawn by this step is finished: the step says so.
      auto step = [&frame](UDIBText& text) {
        if (text.RevealIndex() >= text.Text().size()) return false;
        const bool more = text.RevealNext();
        DrawStep(frame, text);
        return more;
      };
      bool more = false;
      if (multiMode) {
        // The step stands before the "or" so that it runs for every row; the other way round, the
        // first unfinished row would keep the later ones from typing.
        for (MessageRow& row : rows) more = step(row.text) || more;
      } else {
        more = step(messageText);
      }
      if (!more) sp.coreMode = kModeClickWait;
      lastStepTime = now;
    }
    sp.frameChanged = 1;
    return;
  }

  if (PromptSteps(mode, flags)) {
    if (now - lastStepTime >= static_cast<uint32_t>(promptInterval)) {
      uint32_t next = promptIcon.frame + 1;
      if (next >= promptIcon.frameCount) next = 0;
      const int32_t ox = promptIcon.offsetX, oy = promptIcon.offsetY;
      const ImageRect shown{ox, oy, promptIcon.cellWidth, promptIcon.cellHeight};
      if (promptIcon.SelectFrame(next)) {
        // The old frame is erased with the back surface first. Only click-wait mode then draws the
        // new one, so in the selection and target modes the icon's place stays empty.
        frame.Blt(kBlendCopy, ox, oy, back, &shown, 0);
        if (mode == kModeClickWait) frame.Blt(-1, 0, 0, promptIcon, nullptr, 0);
      }
      sp.frameChanged = 1;
      lastStepTime = now;
    }
    UpdateButtons(frame, back);
  }
}

void CMessageWindow::Draw(UDIB& destination, int32_t x, int32_t y) {
  if (!IsVisible()) return;
  const CSystemParameter& sp = GetSystemParameter();
  cutInIcon.SelectFrame(sp.cutInEnabled);
  if (image.children) {
    // The top byte of the window colour is its opacity: 0x80FFFFFF gives these children 128.
    for (uint32_t i = 1; i < image.childCount; ++i)
      image.children[i].opacity = static_cast<uint8_t>(sp.windowColor >> 24);
  }
  destination.Blt(-1, x, y, image, nullptr, sp.windowColor);
  destination.Blt(-1, x, y, cutInIcon, nullptr, 0);
}

void CMessageWindow::DrawButtons(UDIB& target, int32_t x, int32_t y) {
  if (multiMode) {
    for (MessageRow& row : rows) {
      target.Blt(-1, 0, 0, row.text, nullptr, 0);
      // Names are written in their default colour, and the speaker's colour is applied here as a
      // tint on each draw.
      target.Blt(kBlendTint, 0, 0, row.name, nullptr, row.nameColor);
    }
  } else {
    target.Blt(-1, 0, 0, messageText, nullptr, 0);
    target.Blt(kBlendTint, 0, 0, nameText, nullptr, nameColor);
  }
  IWindowWithSystemButtons::DrawButtons(target, x, y);
}

void CMessageWindow::SetShown(bool shown) {
  if (!shown) ClearText();
  IWindow::SetShown(shown);
}

bool CMessageWindow::LoadHoldState(SaveReader& in) {
  uint8_t byte = 0;
  // The byte is read to keep the stream in step and its value is dropped. A failed read changes
  // neither flag.
  if (!in.GetU8(byte)) return false;
  held = 1;
  autoHidden = 0;
  return true;
}
