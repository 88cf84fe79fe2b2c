// Movie layers are not available yet: the layer manager treats them as objects it cannot make.
#include "movie/movie_object.h"

std::unique_ptr<CMovieObject> NewMovieObject() { return nullptr; }
