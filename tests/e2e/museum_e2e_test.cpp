// The sample game's museum played through the window's input: the developer's jump reaches the
// label that enters it, a click ends its fade, a track button plays the track and shows it as the
// current one, the CG page shows its thumbnail and opens the viewer on the CG, the scene page
// starts the replay whose end brings the page back, the character page shows its button, and the
// return button leads to the title; each checked in the presented frame. A second visit reads
// the thumbnails from the cache folder written by the first. The character page opens the
// standing-picture viewer, whose grid and visibility button change the picture on screen under
// quick clicks, and Backspace ends a scene replay early, where a quick save is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/debug_commands.h"
#include "core/gvxx_core_basic.h"
#include "modes/bu_view_window.h"
#include "sample_story_fixture.h"
#include "tools/samplegame/museum_viewers.h"
#include "ui/windows/message_window.h"

namespace {

using e2e::kModeClickWait;
using e2e::kModeTitle;

constexpr int kModeScript = 0, kModeMuseum = 8;

CGVXXCoreBasic* Core() { return dynamic_cast<CGVXXCoreBasic*>(GetGVXXCore()); }

bool Near(uint32_t shown, uint32_t argb) {
  for (int c = 0; c < 24; c += 8)
    if (std::abs(static_cast<int>((shown >> c) & 0xFF) - static_cast<int>((argb >> c) & 0xFF)) > 3) return false;
  return true;
}

class MuseumRun : public e2e::SampleStoryTest {
 protected:
  uint32_t Shown(int x, int y) const {
    return headless.display.frames.empty() ? 0 : headless.display.frames.back().At(x, y);
  }
  static int SubPhase() { return Core() ? Core()->GetMuseumMode().GetSubPhase() : -1; }
  // A message of the story on screen, typing or waiting.
  static bool Reading() { return Mode() == kModeClickWait || Mode() == e2e::kModeMessage; }
  static bool Settled() { return Core() && !Core()->IsTransitionRunning(); }
  // The cursor onto a button's middle, then a press and a release.
  void AddClick(std::vector<Step>& steps, SampleMuseumButton at, std::function<bool()> ready, int w = kSampleMuseumButtonWidth,
                int h = kSampleMuseumButtonHeight) {
    steps.push_back({std::move(ready), [this, at, w, h] { MoveTo(at.x + w / 2, at.y + h / 2); }});
    steps.push_back({[] { return true; }, [this] { Click(); }});
    steps.push_back({[] { return true; }, [this] { Click(platform::Message::kLButtonUp); }});
  }
  // From the prologue's first click wait into the museum, with everything unlocked as the
  // developer's command does it, and the fade cut short by a click.
  void Enter(std::vector<Step>& steps) {
    steps.push_back({Reading,
                     [] {
                       const DebugCommandHandlers& h = GetDebugCommandHandlers();
                       h.unlockAll();
                       h.jumpToLabel(u"museum");
                     }});
    steps.push_back({[] { return Mode() == kModeMuseum; }, [this] { MoveTo(790, 590); }});
    steps.push_back({[] { return true; }, [this] { Click(); }});
    steps.push_back({[] { return true; }, [this] { Click(platform::Message::kLButtonUp); }});
  }
  // The cursor onto a point, then a press and its release in the same frame.
  void AddQuickClick(std::vector<Step>& steps, SamplePoint at, std::function<bool()> ready) {
    steps.push_back({std::move(ready), [this, at] { MoveTo(at); }});
    steps.push_back({[] { return true; }, [this] {
                       Click();
                       Click(platform::Message::kLButtonUp);
                     }});
  }
  std::string Cache(const std::string& name) const { return dir.Path() + "/cache/" + name; }
  // The quick save's slot file.
  bool QuickSlotExists() const { return dir.Exists("save/no-01"); }
};

// The colours of bu.lst's two faces of character 1's first wear.
constexpr uint32_t kFirstFace = 0xFF4060C0, kSecondFace = 0xFF40A060;

TEST_F(MuseumRun, TheCharacterPageOpensTheViewerWhoseGridAndVisibilityChangeThePicture) {
  const SampleViewerLayout& places = SampleViewerPlaces();
  auto atPhase = [](int k) { return [k] { return Settled() && Mode() == kModeMuseum && SubPhase() == k; }; };
  auto viewing = [] { return (Flags() & kPlayReplay) != 0; };
  auto always = [] { return true; };
  constexpr int kBodyX = 400, kBodyY = 300;  // the middle of the game, on the figure's body
  uint32_t opened = 0, secondFace = 0, hidden = 0, shownAgain = 0;
  bool closed = false;
  std::vector<Step> steps;
  Enter(steps);
  AddQuickClick(steps, {SampleMuseumModeButton(3).x + 60, SampleMuseumModeButton(3).y + 20}, atPhase(CMuseumMode::kMusic));
  AddQuickClick(steps, {160, 140}, atPhase(CMuseumMode::kCharacters));
  steps.push_back({viewing, [&] { opened = Shown(kBodyX, kBodyY); }});
  AddQuickClick(steps, {places.buFace0.x + 21, places.buFace0.y}, always);
  steps.push_back({always, [&] { secondFace = Shown(kBodyX, kBodyY); }});
  AddQuickClick(steps, places.buVisibility0, always);
  steps.push_back({always, [&] { hidden = Shown(kBodyX, kBodyY); }});
  AddQuickClick(steps, places.buVisibility0, always);
  steps.push_back({always, [&] { shownAgain = Shown(kBodyX, kBodyY); }});
  AddQuickClick(steps, places.buExit, always);
  steps.push_back({[] { return (Flags() & kPlayReplay) == 0; },
                   [&] { closed = SubPhase() == CMuseumMode::kCharacters && !Near(Shown(160, 140), kSampleMuseumBase); }});
  AddQuickClick(steps, {SampleMuseumReturnButton().x + 60, SampleMuseumReturnButton().y + 20},
                [] { return Settled() && Mode() == kModeMuseum; });
  steps.push_back({[] { return Mode() == kModeTitle; }, [] {}});
  RunSteps(600, steps);
  EXPECT_TRUE(Near(opened, kFirstFace)) << std::hex << opened;
  EXPECT_TRUE(Near(secondFace, kSecondFace)) << std::hex << secondFace;
  EXPECT_FALSE(Near(hidden, kSecondFace) || Near(hidden, kFirstFace)) << "the character is hidden";
  EXPECT_TRUE(Near(shownAgain, kSecondFace)) << "shown again with the face chosen before";
  EXPECT_TRUE(closed) << "the exit leads back to the character page";
}

TEST_F(MuseumRun, BackspaceEndsASceneReplayEarlyAndAQuickSaveIsRefusedDuringIt) {
  auto atPhase = [](int k) { return [k] { return Settled() && Mode() == kModeMuseum && SubPhase() == k; }; };
  auto waiting = [] { return Settled() && Mode() == kModeClickWait; };
  const SampleMuseumButton thumb = SampleMuseumThumbnail();
  bool storySaved = false, replayWaits = false, replaySaved = true, stillReplaying = false, back = false;
  std::vector<Step> steps;
  // The same key saves in the story, so that its refusal below is the replay's doing.
  steps.push_back({waiting, [this] { Key(platform::vk::kF1); }});
  steps.push_back({[] { return true; }, [&] {
                     storySaved = QuickSlotExists();
                     std::filesystem::remove(dir.Path() + "/save/no-01");
                   }});
  Enter(steps);
  AddQuickClick(steps, {SampleMuseumModeButton(2).x + 60, SampleMuseumModeButton(2).y + 20}, atPhase(CMuseumMode::kMusic));
  AddQuickClick(steps, {thumb.x + 60, thumb.y + 45}, atPhase(CMuseumMode::kScenePages));
  steps.push_back({Reading, [this] {  // the message completes
                     Click();
                     Click(platform::Message::kLButtonUp);
                   }});
  steps.push_back({waiting, [&, this] {
                     replayWaits = (Flags() & kPlayReplay) != 0;
                     Key(platform::vk::kF1);
                   }});
  steps.push_back({[] { return true; }, [&, this] {
                     replaySaved = QuickSlotExists();
                     stillReplaying = Mode() == kModeClickWait && (Flags() & kPlayReplay) != 0;
                     Key(platform::vk::kBack);
                   }});
  // The museum fades in again; a click cuts the fade short.
  AddQuickClick(steps, {790, 590}, [] { return Mode() == kModeMuseum; });
  steps.push_back({atPhase(CMuseumMode::kScenePages), [&] {
                     back = (Flags() & kPlayReplay) == 0 && !Near(Shown(thumb.x + 60, thumb.y + 45), kSampleMuseumBase);
                   }});
  RunSteps(600, steps);
  EXPECT_TRUE(storySaved) << "F1 saves in the story";
  EXPECT_TRUE(replayWaits);
  EXPECT_FALSE(replaySaved) << "no quick save during a replay";
  EXPECT_TRUE(stillReplaying);
  EXPECT_TRUE(back) << "Backspace returns to the scene page";
}

TEST_F(MuseumRun, EachSubPhasePlaysShowsAndReplaysAndTheReturnButtonLeadsToTheTitle) {
  const SampleMuseumButton thumb = SampleMuseumThumbnail();
  const SampleMuseumButton track = SampleMuseumTrackButton(1);
  auto atPhase = [](int k) { return [k] { return Settled() && Mode() == kModeMuseum && SubPhase() == k; }; };
  bool baseShown = false, trackCurrent = false, cgThumbnail = false, viewerShown = false, pageAgain = false;
  bool replayed = false, replayMessage = false, sceneBack = false, character = false;
  uint32_t cgFrame = 0;
  std::vector<Step> steps;
  Enter(steps);
  steps.push_back({atPhase(CMuseumMode::kMusic), [&] { baseShown = Near(Shown(790, 300), kSampleMuseumBase); }});
  AddClick(steps, track, [] { return true; });
  steps.push_back({[] { return true; }, [&] {
                     trackCurrent = Near(Shown(track.x + 60, track.y + 20), kSampleMuseumTrackPlaying) &&
                                    Core()->GetMuseumMode().Track() == 2;
                   }});
  // The CG page: its thumbnail, then the viewer, which a click past the group's one CG closes.
  AddClick(steps, SampleMuseumModeButton(1), [] { return true; });
  steps.push_back({atPhase(CMuseumMode::kCgPages), [&] {
                     cgFrame = Shown(thumb.x + 60, thumb.y + 45);
                     cgThumbnail = !Near(cgFrame, kSampleMuseumBase) && std::filesystem::exists(Cache("mu_cg00"));
                   }});
  AddClick(steps, thumb, [] { return true; }, 120, 90);
  steps.push_back({[] { return (Flags() & kPlayReplay) != 0; },
                   [&] { viewerShown = !Near(Shown(400, 300), kSampleMuseumBase) && !Near(Shown(400, 300), 0); }});
  AddClick(steps, {400, 300}, [] { return true; }, 0, 0);
  steps.push_back({[] { return (Flags() & kPlayReplay) == 0; }, [&] { pageAgain = Near(Shown(400, 300), kSampleMuseumBase); }});
  // The scene page: the replay runs the scene's message, and a click at its end returns.
  AddClick(steps, SampleMuseumModeButton(2), [] { return true; });
  AddClick(steps, thumb, atPhase(CMuseumMode::kScenePages), 120, 90);
  steps.push_back({Reading, [&] {
                     replayed = (Flags() & kPlayReplay) != 0;
                     auto* window = static_cast<CMessageWindow*>(Core()->GetWindowManager().FindByName("mesg"));
                     replayMessage = window && window->MessageText().Text() == u"これは回想シーンです。";
                   }});
  for (int i = 0; i < 2; ++i) {  // the message completes, then its wait ends
    steps.push_back({[] { return true; }, [this] { Click(); }});
    steps.push_back({[] { return true; }, [this] { Click(platform::Message::kLButtonUp); }});
  }
  steps.push_back({atPhase(CMuseumMode::kScenePages), [&] {
                     sceneBack = (Flags() & kPlayReplay) == 0 && !Near(Shown(thumb.x + 60, thumb.y + 45), kSampleMuseumBase);
                   }});
  // The character page, then back to the title.
  AddClick(steps, SampleMuseumModeButton(3), [] { return true; });
  steps.push_back({atPhase(CMuseumMode::kCharacters), [&] { character = !Near(Shown(160, 140), kSampleMuseumBase); }});
  AddClick(steps, SampleMuseumReturnButton(), [] { return true; });
  steps.push_back({[] { return Mode() == kModeTitle; }, [] {}});
  RunSteps(900, steps);
  EXPECT_TRUE(baseShown);
  EXPECT_TRUE(trackCurrent) << "the second track is the current one";
  EXPECT_TRUE(cgThumbnail) << "the CG's thumbnail is drawn and cached";
  EXPECT_TRUE(viewerShown) << "the viewer shows the CG";
  EXPECT_TRUE(pageAgain) << "the page comes back when the viewer closes";
  EXPECT_TRUE(replayed);
  EXPECT_TRUE(replayMessage);
  EXPECT_TRUE(sceneBack) << "the replay's end returns to the scene page";
  EXPECT_TRUE(character);
  EXPECT_TRUE(std::filesystem::exists(Cache("mu_scene00")));
}

TEST_F(MuseumRun, ASecondVisitReadsTheThumbnailsFromTheCache) {
  std::vector<CMuseumMode::StripSource> sources;
  auto atPhase = [](int k) { return [k] { return Settled() && Mode() == kModeMuseum && SubPhase() == k; }; };
  auto note = [&] { sources.push_back(Core()->GetMuseumMode().LastStripSource()); };
  std::vector<Step> steps;
  Enter(steps);
  AddClick(steps, SampleMuseumModeButton(2), atPhase(CMuseumMode::kMusic));
  steps.push_back({atPhase(CMuseumMode::kScenePages), note});
  AddClick(steps, SampleMuseumModeButton(0), [] { return true; });
  AddClick(steps, SampleMuseumModeButton(2), atPhase(CMuseumMode::kMusic));
  steps.push_back({atPhase(CMuseumMode::kScenePages), note});
  RunSteps(400, steps);
  using S = CMuseumMode::StripSource;
  EXPECT_EQ(sources, (std::vector<S>{S::kRendered, S::kCache}));
}

}  // namespace
