// The sample game's movies, encoded with libavformat: the opening movie "op", played full screen
// at start-up with a short tone, as a loose file in the movie folder, and the movie layer
// "mv_clock" of the label "movies", inside a movie archive (read through its own byte range).
#include "support/gva_builder.h"
#include "support/movie_builder.h"
#include "tools/samplegame/sample_game.h"

bool AddMovies(SampleGame& game) {
  using testing_support::CountingMovie;
  const auto op = testing_support::EncodeMovie(CountingMovie(160, 120, 10, kSampleMovieFrames, 0.8));
  const auto layer = testing_support::EncodeMovie(CountingMovie(120, 90, 10, kSampleMovieFrames));
  if (op.empty() || layer.empty()) return false;
  auto archive = testing_support::BuildArchive(3, {{"mv_clock.avi", std::string(layer.begin(), layer.end()), {}}});
  return !archive.empty() && game.WriteFile("movie/op.avi", op) && game.WriteFile("movie.gva", archive);
}
