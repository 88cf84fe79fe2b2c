// Transitions from the picture on the screen to the new scene, stepped on the clock, and the
// full-screen movie the core plays over everything.
#include <new>

#include "app/main_window.h"
#include "diagnostics/log_file.h"
#include "core/gvxx_core_basic.h"
#include "core/play_flags.h"
#include "graphics/effect.h"
#include "movie/movie.h"
#include "platform/clock/clock.h"
#include "settings/system_parameter.h"

namespace {

bool Skipping() { return (GetPlayFlags().current & kPlaySkip) != 0; }

// The pixels of a picture the effect may read: a 32-bit surface of the frame's size. Anything
// else (an 8-bit surface, a rule picture of another size, no picture) is none.
const uint32_t* PictureOf(const UDIB& surface, const UDIB& frame) {
  if (!surface.Is32Bit() || surface.Width() != frame.Width() || surface.Height() != frame.Height()) return nullptr;
  return surface.GetPixels32();
}

// Draws one step of the kind; false when the kind is unknown or a picture it needs is missing.
bool DrawStep(CEffect& e, int32_t kind, uint32_t* out, const uint32_t* from, const uint32_t* to, const uint32_t* work,
              int32_t a) {
  const bool two = from && to;
  switch (kind) {
    case 1: return two && e.DitherDissolve(out, from, to, a);
    case 2: return two && e.CrossFade(out, from, to, a);
    case 3: return two && work && e.RuleWipe(out, from, to, work, a);
    case 4: return two && work && e.SoftRuleWipe(out, from, to, work, a);
    case 5: return to && e.ShakeXY(out, to, a);
    case 6: return to && e.ShakeX(out, to, a);
    case 7: return to && e.ShakeY(out, to, a);
    case 8: return to && e.Mosaic(out, to, a);
    case 9: return to && e.Mosaic(out, to, 255 - a);
    case 10: return two && e.VerticalBlinds(out, from, to, a);
    case 11: return two && e.BlindsUp(out, from, to, a);
    case 12: return two && e.BlindsDown(out, from, to, a);
    case 13: return two && e.AddFade(out, from, to, a);
    case 14: return two && e.SubtractFade(out, from, to, a);
    case 15: return to && e.Rotate(out, to, a);
    case 16: return two && e.StarWipe(out, from, to, a);
    case 17: return two && e.SwirlStarWipe(out, from, to, a);
    case 18: return to && e.ZoomIn(out, to, a);
    case 19: return to && e.ZoomIn(out, to, 255 - a);
    case 20: return to && e.ZoomFromCentre(out, to, 255 - a);
    case 21: return to && e.ZoomFromCentre(out, to, a);
    case 22: return to && e.Blur(out, to, a);
    case 23: return two && e.GridDissolve(out, from, to, a);
    case 24: return to && e.Fade(out, to, a);
    case 25: return to && work && e.MagnifyFade(out, to, work, a);
    case 26: return two && e.TileFlip(out, from, to, a);
    default: return false;
  }
}

}  // namespace

void CGVXXCoreBasic::StartTransition(int32_t kind, double durationMs) {
  // A duration that is negative or not a number would leave a transition that never steps and
  // a new scene that is never shown: it ends at once like one of 0.
  if (kind == 0 || !(durationMs >= 0.001)) {
    EndTransition();
    return;
  }
  transitionDuration = durationMs;
  transitionType = kind;
  transitionStart = platform::GetClock().Milliseconds();
  transitionProgress = 0;
}

void CGVXXCoreBasic::StepTransition() {
  if (GetSystemParameter().transitionsEnabled == 0 || transitionDuration < 0.001 || Skipping()) {
    EndTransition();
    return;
  }
  const uint32_t elapsed = platform::GetClock().Milliseconds() - transitionStart;
  const double scaled = elapsed / transitionDuration * 255.0;
  if (scaled > 255.0) {
    EndTransition();
    return;
  }
  const int32_t progress = static_cast<int32_t>(scaled);
  if (progress == transitionProgress) return;
  uint32_t* out = frameSurface.Is32Bit() ? frameSurface.GetPixels32() : nullptr;
  if (!transition || !out ||
      !DrawStep(*transition, transitionType, out, PictureOf(backSurface, frameSurface),
                PictureOf(afterImageSurface, frameSurface), ruleRefused ? nullptr : PictureOf(workSurface, frameSurface), progress)) {
    EndTransition();
    return;
  }
  transitionProgress = progress;
  Present(nullptr);
}

void CGVXXCoreBasic::EndTransition() {
  frameSurface.Blt(kBlendCopy, 0, 0, afterImageSurface, nullptr, 0);
  Present(&frameSurface);
  backSurface.Clear();
  UDIBNode::DrawList(layerManager.GetFirstNode(), backSurface, 0, 0);
  if ((GetPlayFlags().current & kPlayWindowsHidden) == 0) windowManager.DrawAll(backSurface, 0, 0);
  FeedMonitorThumbnail();
  transitionType = 0;
  transitionDuration = 0;
  transitionStart = 0;
}

void CGVXXCoreBasic::PlayMovie(const char16_t* name) {
  if (movie || Skipping()) return;
  movie = NewMovie();
  if (!movie) {
    GetLog().ErrorBox(BoxOwner(), GetSystemParameter().title.c_str(),
                      u"Movie Moduleが初期化出来ませんでした。\r\n動画は再生されません。");
    return;
  }
  if (!movie->Open(name)) StopMovie();
}

std::unique_ptr<CMovie> CGVXXCoreBasic::NewMovie() {
  return std::unique_ptr<CMovie>(new (std::nothrow) CMovie([this](const UDIB& frame) { PresentToWindow(frame); }));
}

void CGVXXCoreBasic::StopMovie() { movie.reset(); }
