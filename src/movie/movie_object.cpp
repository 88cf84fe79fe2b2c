// The movie layer: the resource is found in the movie category and read through its resource
// handle (a loose file or its byte range inside an archive), the graph plays it into the
// renderer, and the layer list draws the renderer's surface.
#include "movie/movie_object.h"

#include "diagnostics/log_file.h"
#include "platform/clock/clock.h"
#include "resources/resource_manager.h"
#include "settings/system_parameter.h"
#include "sound/bgm_player.h"
#include "sound/sound_device.h"

namespace media = platform::media;

namespace {

// The resource's own bytes, for the graph's thread.
class HandleSource final : public media::IByteSource {
 public:
  explicit HandleSource(ResourceHandle handle) : handle_(std::move(handle)) {}
  uint64_t Size() const override { return handle_.Size(); }
  int64_t ReadAt(uint64_t position, void* buffer, std::size_t length) override {
    return handle_.ReadAt(position, buffer, length);
  }

 private:
  ResourceHandle handle_;
};

int32_t MakeMovieSoundBuffer(uint32_t bytes, const platform::sound::WaveFormat& format,
                             std::shared_ptr<platform::sound::ISoundBuffer>& out) {
  return GetSoundDevice().CreateBuffer(platform::sound::kCapsCtrlVolume | platform::sound::kCapsGetCurrentPosition2,
                                       bytes, format, out);
}

}  // namespace

CMovieObject::CMovieObject() = default;

CMovieObject::~CMovieObject() { Close(); }

std::unique_ptr<CTextureRenderer> CMovieObject::CreateRenderer() { return std::make_unique<CTextureRenderer>(); }

bool CMovieObject::Open(const char16_t* name) {
  if (name == nullptr) return false;
  // Opening again (a layer whose picture is replaced) ends the movie playing before.
  Close();
  CResourceManager& resources = GetResourceManager();
  if (resources.Search(kResourceMovie, name) == nullptr) {
    GetLog().Print(kLogDebug, u"CResourceManager::Search : 指定された素材は登録されていません : %s\n", name);
    return false;
  }
  ResourceHandle handle = resources.GetHandle(kResourceMovie, name);
  if (!handle) return false;
  renderer = CreateRenderer();
  if (!renderer) return false;
  media::SoundBufferMaker makeBuffer;
  if (GetSoundDevice().IsCreated()) makeBuffer = &MakeMovieSoundBuffer;
  graph = media::GetMediaSystem().Open(std::make_unique<HandleSource>(std::move(handle)), *renderer, makeBuffer);
  if (!graph) {
    GetLog().Print(kLogWarning, u"CMovieObject::Open : 動画を再生できません : %s\n", name);
    renderer.reset();
    return false;
  }
  ended = false;
  framesDrawn = 0;
  SetVolume(GetBgmPlayer().GetVolume());
  Run();
  return true;
}

void CMovieObject::Close() {
  Stop();
  graph.reset();
  renderer.reset();
}

void CMovieObject::Run() {
  if (graph) graph->Run();
}

void CMovieObject::Stop() {
  if (graph) graph->Stop();
}

int32_t CMovieObject::SetVolume(float volume) {
  if (!graph || !graph->HasAudio()) return 0;
  graph->SetVolume(GetSoundDevice().ToAttenuation(volume));
  return 0;
}

void CMovieObject::TakeEvents() {
  if (graph && graph->TakeCompletion()) ended = true;
}

bool CMovieObject::IsBusy() {
  // Asked of hidden layers too, which the layer list does not update.
  TakeEvents();
  return IsPlaying();
}

void CMovieObject::Update(bool* changed) {
  TakeEvents();
  if (!renderer) return;
  const uint64_t frames = renderer->FramesRendered();
  if (frames == framesDrawn) return;
  framesDrawn = frames;
  MarkDirty();
  if (changed) *changed = true;
}

void CMovieObject::AddFrameDue(platform::FrameDue& due) {
  if (renderer && !ended) due.NextFrame();
}

void CMovieObject::Update(UDIB& target) {
  TakeEvents();
  if (ended) return;
  // Draw adds the draw position itself.
  Draw(target, 0, 0);
  platform::GetClock().Sleep(1);
}

void CMovieObject::Draw(UDIB& destination, int32_t atX, int32_t atY) {
  if (!renderer) return;
  std::lock_guard<std::mutex> guard(renderer->Lock());
  destination.Blt(-1, atX + GetDrawX(), atY + GetDrawY(), renderer->Surface(), nullptr, 0);
}

int32_t CMovieObject::GetWidth() const { return renderer ? renderer->Surface().Width() : 0; }

int32_t CMovieObject::GetHeight() const { return renderer ? renderer->Surface().Height() : 0; }

void CMovieObject::MarkDirty() {
  const int32_t dx = GetDrawX();
  const int32_t dy = GetDrawY();
  GetSystemParameter().AddDirtyRect(dx, dy, dx + GetWidth(), dy + GetHeight());
}

std::unique_ptr<CMovieObject> NewMovieObject() { return std::make_unique<CMovieObject>(); }
