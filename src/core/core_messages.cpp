// The core's message handling: showing a script message with its name, voices and read flag,
// the click wait and its three endings, and the skip, auto, auto-ex and voice-replay modes.
#include "core/gvxx_core_basic.h"

#include <algorithm>
#include <string>

#include "core/script_commands.h"
#include "platform/clock/clock.h"
#include "script/script.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "sound/se_player.h"
#include "sound/system_sound_bank.h"
#include "sound/voice_player.h"

namespace {

// Whole milliseconds of a voice length in seconds; a length no voice can have counts as none.
uint32_t VoiceMilliseconds(float seconds) {
  const double ms = static_cast<double>(seconds) * 1000.0;
  // Written as a negated comparison so that NaN, which compares false with everything, also ends
  // as 0.
  if (!(ms > 0)) return 0;
  // Converting a double beyond the range of uint32_t is undefined, so such lengths stop at the
  // maximum. An ordinary 1.5 s gives 1500.
  if (ms >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(ms);
}

bool OnlyReplay() { return OnlyReplayFlag(GetPlayFlags().current); }

}  // namespace

// RestoreLoadedGame also comes through here to show a loaded page again. For a sync group it sets
// syncCounter before each call, because the row and the final Present depend on it.
void CGVXXCoreBasic::ShowMessage(int /*flag*/, const MessageRecord& m) {
  CSystemParameter& sp = GetSystemParameter();
  CScript& script = sp.GetScript();
  PlayFlags& flags = GetPlayFlags();

  // 1. The read flag.
  messageRead = script.IsMessageRead(m.message);
  if (!sp.skipUnread && !messageRead) StopSkip();
  // Marked only after messageRead was taken; the other way round every message would count as read
  // and skipping would not stop at an unread one.
  script.MarkMessageRead(m.message);

  // 2.
  const char16_t* raw = script.GetMessageText(m.message);
  std::u16string text = raw ? raw : u"";
  sp.ExpandNames(text);

  // 3. Voices: loaded, and started unless skipping.
  uint32_t voiceMs = 0;
  if (m.voiceCount >= 1) {
    // True when the expanded text opens with a full-width parenthesis. The empty test guards the
    // look at the first character.
    const bool keepBgv = !text.empty() && text[0] == u'\uFF08';
    // Read after the StopSkip above, so an unread message that has just ended the skip gets its
    // voice started.
    const bool skipping = (flags.current & kPlaySkip) != 0;
    CVoicePlayer& voices = GetVoicePlayer();
    for (int32_t i = 0; i < m.voiceCount; ++i)
      voices.Play(kSoundKindVoice, script.GetString(m.Voice(i)), keepBgv, skipping);
    if (!skipping) {
      voiceMs = VoiceMilliseconds(voices.GetLongestVoiceLength());
      sp.voicePlaying = 1;
    }
  }

  // 4.
  std::u16string name;
  if (m.speaker >= 0) {
    const char16_t* rawName = script.GetSpeakerName(m.speaker);
    if (rawName) name = rawName;
    sp.ExpandNames(name);
  }

  // 5. The row within a sync group; a counter the group size does not cover is no row.
  int32_t row = -1;
  // The counter runs down while the rows run up: with a group of 3, counters 2, 1 and 0 give rows
  // 0, 1 and 2.
  if (syncSize != 0 && syncCounter >= 0 && syncCounter < syncSize) row = syncSize - syncCounter - 1;

  // 6, 7.
  if (!messageWindow) return;
  const uint32_t autoMs = messageWindow->SetMessage(row, text, name);
  const uint32_t waitMs = std::max(autoMs, voiceMs);
  // A single message or the first row starts the wait afresh; later rows only lengthen it. Rows
  // needing 2000, 3500 and 1000 ms leave 3500, so the whole group gets the time of its slowest
  // row.
  if (syncCounter < 0 || row <= 0) autoWaitMs = waitMs;
  else autoWaitMs = std::max(autoWaitMs, waitMs);

  // 8.
  if (!messageWindow->IsVisible()) {
    messageWindow->SetShown(true);
    // Drawn into the back surface because the frame is copied from there just below.
    messageWindow->Draw(backSurface, 0, 0);
  }

  // 9. The frame afresh from the back surface, with the buttons and their hover.
  frameSurface.Blt(kBlendCopy, 0, 0, backSurface, nullptr, 0);
  windowManager.DrawButtonsAll(frameSurface, 0, 0);
  // The position is refreshed before the buttons are updated, so the hover is judged by where the
  // cursor is now.
  sp.UpdateMousePosition();
  windowManager.UpdateButtonsAll(frameSurface, backSurface);

  // 10.
  if (syncCounter <= 0) Present(nullptr);
}

// Present comes before the wait begins, so the full text reaches the screen even when skipping
// sends BeginClickWait straight back to the script.
void CGVXXCoreBasic::CompleteMessage() {
  if (messageWindow) messageWindow->RevealAll(frameSurface);
  Present(nullptr);
  BeginClickWait();
}

// Skip wins over auto, and auto over auto-ex. Under skip no wait begins at all; otherwise the
// click wait is entered, and the two auto modes only note how long it may last.
void CGVXXCoreBasic::BeginClickWait() {
  CSystemParameter& sp = GetSystemParameter();
  const uint32_t flags = GetPlayFlags().current;
  if (flags & kPlaySkip) {
    hoveredButton = -1;
    GetSePlayer().StopGroup(kSoundKindSe);
    GetVoicePlayer().StopKind(kSoundKindVoice, false);
    sp.coreMode = kModeScript;
    syncSize = 0;
    return;
  }
  const uint32_t now = platform::TimeMs();
  if (flags & kPlayAuto) {
    hoveredButton = -1;
    waitDeadline = NextDeadline(now, autoWaitMs);
  } else if (sp.autoExMode) {
    // Auto-ex keeps the time left and the last clock reading, where auto keeps one fixed deadline.
    autoExRemaining = autoWaitMs;
    autoExLastTime = now;
  }
  sp.coreMode = kModeClickWait;
}

void CGVXXCoreBasic::EndWait() {
  CSystemParameter& sp = GetSystemParameter();
  layerManager.StopAction(-1);
  GetSePlayer().StopGroup(kSoundKindSe);
  // With voiceAdvanceMode 2 the voice is not stopped here and may sound on past the end of the
  // wait.
  if (sp.voiceAdvanceMode != 2) GetVoicePlayer().StopKind(kSoundKindVoice, false);
  syncSize = 0;
  waitDeadline = kNoWait;
  sp.coreMode = kModeScript;
}

void CGVXXCoreBasic::StopSkip() { GetPlayFlags().current &= ~kPlaySkip; }

void CGVXXCoreBasic::StopAuto() {
  // The deadline goes with the flag, or one set for auto by BeginClickWait would outlast the mode.
  waitDeadline = kNoWait;
  GetPlayFlags().current &= ~kPlayAuto;
}

// Both callers have checked that the click wait is on; setting the script mode is what ends it and
// lets the script read on.
void CGVXXCoreBasic::StartSkipOrAuto(int32_t buttonId, uint32_t flag) {
  CSystemParameter& sp = GetSystemParameter();
  sp.coreMode = kModeScript;
  GetPlayFlags().current |= flag;
  GetSePlayer().StopGroup(kSoundKindSe);
  GetVoicePlayer().StopKind(kSoundKindVoice, false);
  GetSystemSoundBank().Play(u"done");
  if (CSystemButton* b = buttons.Find(buttonId)) b->SetState(frameSurface, backSurface, 2);
  // The hover is found afresh once the cursor moves.
  sp.mouseX = -1;
  sp.mouseY = -1;
  windowManager.UpdateButtonsAll(frameSurface, backSurface);
}

void CGVXXCoreBasic::OnSkipButton() {
  const CSystemParameter& sp = GetSystemParameter();
  if (!buttons.Exists(kButtonSkip)) return;
  // The same rule as in ShowMessage: unless skipUnread is set, skipping can neither start on an
  // unread message nor run past one.
  if (!messageRead && !sp.skipUnread) return;
  if (sp.coreMode != kModeClickWait || !OnlyReplay()) return;
  StartSkipOrAuto(kButtonSkip, kPlaySkip);
}

void CGVXXCoreBasic::OnAutoButton() {
  const CSystemParameter& sp = GetSystemParameter();
  if (!buttons.Exists(kButtonAuto)) return;
  if (sp.coreMode != kModeClickWait || !OnlyReplay()) return;
  StartSkipOrAuto(kButtonAuto, kPlayAuto);
}

void CGVXXCoreBasic::OnAutoExButton() {
  CSystemParameter& sp = GetSystemParameter();
  if (!buttons.Exists(kButtonAutoEx)) return;
  const int mode = sp.coreMode;
  const bool waiting = mode == kModeClickWait || mode == kModeMessage || mode == kModeSelect ||
                       mode == kModeWait || mode == kModeTarget || mode == kModeCustomMap;
  if (!waiting || !OnlyReplay()) return;
  sp.autoExMode = sp.autoExMode ? 0 : 1;
  if (mode == kModeClickWait) {
    // Only the click wait has a time to count. Switched on in the middle of it, auto-ex gets the
    // full autoWaitMs from now, not what remains since the wait began.
    if (sp.autoExMode) {
      autoExRemaining = autoWaitMs;
      autoExLastTime = platform::TimeMs();
    } else {
      autoExRemaining = 0;
      autoExLastTime = 0;
    }
  }
  RedrawAll(frameSurface, backSurface);
}

void CGVXXCoreBasic::OnVoiceButton() {
  CSystemParameter& sp = GetSystemParameter();
  if (sp.coreMode != kModeClickWait) return;
  if (GetPlayFlags().current & (kPlaySkip | kPlayAuto | kPlayScreenMask)) return;
  if (sp.voicePlaying) return;
  CVoicePlayer& voices = GetVoicePlayer();
  if (!voices.Replay()) return;
  // The replayed voice alone now sets the wait; the time for the text no longer counts. With
  // auto-ex on, the count starts over with it.
  autoWaitMs = VoiceMilliseconds(voices.GetLongestVoiceLength());
  sp.voicePlaying = 1;
  if (sp.autoExMode) {
    autoExRemaining = autoWaitMs;
    autoExLastTime = platform::TimeMs();
  }
}
