// A movie layer of the scene: plays a movie resource through the media service into its
// renderer's 32-bit surface, which the layer list draws like any picture, with the sound at the
// music volume. The layer reports itself busy until the movie has been played to its end.
#pragma once

#include <memory>

#include "movie/texture_renderer.h"
#include "platform/media/media.h"
#include "scene/dib_object.h"

class CMovieObject : public IGVXXObjectBasic {
 public:
  CMovieObject();
  ~CMovieObject() override;

  // Opens the movie resource of that name and starts it.
  bool LoadImage(const char16_t* name) override { return Open(name); }
  bool Open(const char16_t* name);
  // The latest frame at the draw position, under the renderer's lock.
  void Draw(UDIB& destination, int32_t x, int32_t y) override;
  // The layer list's per-frame update: takes the end of the movie and marks a new frame dirty.
  void Update(bool* changed) override;
  // Every frame while it plays: its frames arrive from the media thread.
  void AddFrameDue(platform::FrameDue& due) override;
  bool IsBusy() override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void MarkDirty() override;

  virtual std::unique_ptr<CTextureRenderer> CreateRenderer();
  // Stops the movie and lets go of the graph and the renderer.
  virtual void Close();
  // Takes the end of the movie and, while it plays, draws it into the target.
  virtual void Update(UDIB& target);
  virtual void Run();
  virtual void Stop();
  // volume 0..1, times the master volume; 0 without sound.
  virtual int32_t SetVolume(float volume);

  // Opened, and not yet played to its end.
  bool IsPlaying() const { return graph != nullptr && !ended; }

 protected:
  // Takes the graph's end of playback, once.
  void TakeEvents();

  std::unique_ptr<CTextureRenderer> renderer;
  std::unique_ptr<platform::media::IMovieGraph> graph;
  bool ended = false;
  uint64_t framesDrawn = 0;
};

// A new movie layer object.
std::unique_ptr<CMovieObject> NewMovieObject();
