// The full-screen movie's hand-over: frames arrive on the graph's thread into the renderer's
// latest-frame slot and are presented here, on the main thread, which alone draws the window.
#include "movie/movie.h"

CMovie::CMovie(FramePresenter present) : present_(std::move(present)) {}

std::unique_ptr<CTextureRenderer> CMovie::CreateRenderer() { return std::make_unique<CMovieRender>(); }

void CMovie::Update(UDIB&) {
  // The last frame is shown before the end is taken, so a movie never ends on an earlier one.
  if (renderer && Render()->TakeLatest()) Draw();
  TakeEvents();
}

void CMovie::Draw() {
  if (!renderer || !present_) return;
  Render()->TakeLatest();
  std::lock_guard<std::mutex> guard(renderer->Lock());
  // Nothing before the first frame: a black picture is not the movie's.
  if (renderer->FramesRendered() == 0 || !renderer->Surface().Is32Bit()) return;
  present_(renderer->Surface());
}
