// A movie layer of the scene: plays a movie resource into a surface that the layer list draws.
// Playback is built with the movie work; until then no movie layer can be made.
#pragma once

#include <memory>

#include "scene/dib_object.h"

class CMovieObject : public IGVXXObjectBasic {};

// A new movie layer object, or null while playback is not available.
std::unique_ptr<CMovieObject> NewMovieObject();
