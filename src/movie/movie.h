// The full-screen movie: played over everything while the core does nothing else. Its renderer
// keeps the newest frame; the main thread presents it through the present operation the core
// hands in, at each update and again whenever the window asks to be painted.
#pragma once

#include <functional>

#include "movie/movie_object.h"

// Shows a 32-bit bottom-up surface in the main window.
using FramePresenter = std::function<void(const UDIB& frame)>;

class CMovie : public CMovieObject {
 public:
  explicit CMovie(FramePresenter present);

  std::unique_ptr<CTextureRenderer> CreateRenderer() override;
  // Presents a frame that arrived since the last update, then takes the end of the movie.
  using CMovieObject::Update;
  void Update(UDIB& target) override;
  // Presents the newest frame (a paint request while the movie plays).
  void Draw();
  void Draw(UDIB&, int32_t, int32_t) override { Draw(); }

 private:
  CMovieRender* Render() const { return static_cast<CMovieRender*>(renderer.get()); }

  FramePresenter present_;
};
