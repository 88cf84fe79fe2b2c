// The full-screen movie: played over everything, drawing its frames straight into the main
// window. Playback is built with the movie work; until then no full-screen movie is made.
#pragma once

class UDIB;

class CMovie {
 public:
  virtual ~CMovie() = default;
  // Opens the movie resource of that name; false while playback is not available.
  virtual bool Open(const char16_t* /*name*/) { return false; }
  // One frame of the core's update; false once the movie has ended.
  virtual bool Update(UDIB& /*frame*/, UDIB& /*back*/) { return false; }
  // Shows the last frame again (a paint request while the movie plays).
  virtual void Draw() {}
};
