#include "tools/samplegame/museum_viewers.h"

bool AddMuseumViewers(SampleGame&) { return true; }
