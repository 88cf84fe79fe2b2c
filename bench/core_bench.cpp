// The core's frame work on the sample game's scene: a background and two image layers at the
// game size of 800 x 600. Every composition is reported beside a memcpy of the frame's bytes,
// and a steady frame is counted for heap allocations (the goal is none). The whole main loop in a
// click wait is measured on the headless backend: its passes and the process's CPU a second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "app/window_proc.h"
#include "core/gvxx_core.h"
#include "core/gvxx_core_basic.h"
#include "diagnostics/log_file.h"
#include "platform/dialogs/recording/recording_dialogs.h"
#include "platform/display/headless/headless_display.h"
#include "platform/instance/inprocess/inprocess_instance.h"
#include "resources/resource_manager.h"
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#include "settings/system_parameter.h"
#include "support/temp_dir.h"
#include "tools/samplegame/sample_game.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Every heap allocation of the program is counted. Kept out of line so that the compiler does
// not pair an inlined malloc with the free of another operator.
[[gnu::noinline]] void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The sample game written into a temporary folder, its settings loaded, a headless main window
// of the game size and an initialised core showing the scene.
struct Scene {
  Scene() {
    SampleGame game;
    game.folder = dir.Path();
    if (!AddStartupAndSettings(game) || !AddGraphicsArchives(game) || !AddStory(game) ||
        !AddScenePictures(game) || !game.config.WriteTo(dir.Path() + "/gvxx.cfg")) {
      ok = false;
      return;
    }
    GetConfiguration().Clear();
    ok = GetConfiguration().Load(u"gvxx.cfg");
    ResetResourceManagerForTesting();
    CMainWindow& mw = GetMainWindow();
    mw.screenMode = kScreenModeDesktop;
    mw.className = u"GVXX";
    mw.registered = true;
    ok = ok && mw.Create(u"GVXX", 800, 600, kShowNormal);
    EnterWindowMode(kShowNormal);
    core = std::make_unique<CGVXXCoreBasic>();
    ok = ok && core->Init();
    if (!ok) return;
    CGVXXObjectManagerBasic& layers = core->GetLayerManager();
    ok = layers.CreateLayer(kLayerBackground, u"bg_room", 0, 0, 0) &&
         layers.CreateLayer(kLayerImage, u"ev_meeting", 120, 80, 0) &&
         layers.CreateLayer(kLayerImage, u"ev_meeting", 400, 300, 0);
    core->RedrawAll(core->GetFrameSurface(), core->GetBackSurface());
  }
  ~Scene() {
    if (core) core->Release();
    core.reset();
    GetSystemParameter().script.Unload();
    GetMainWindow().Destroy();
    GetLog().Close();
  }
  testing_support::TempDir dir;
  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  std::unique_ptr<CGVXXCoreBasic> core;
  bool ok = true;
};

constexpr std::size_t kFrameBytes = 800u * 600u * 4u;

void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kFrameBytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy);

// The scene recomposed inside a dirty rectangle of width x height from (100, 100); 800 x 600 is
// the whole frame. Presenting is left out: it is the display's cost, not the core's.
void BM_RedrawRect(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the sample game's scene could not be built");
    return;
  }
  const int32_t w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  const int32_t left = w == 800 ? 0 : 100, top = h == 600 ? 0 : 100;
  for (auto _ : state) {
    scene.core->RedrawRect(scene.core->GetFrameSurface(), scene.core->GetBackSurface(), left, top, left + w, top + h);
    benchmark::ClobberMemory();
  }
  state.counters["area"] = static_cast<double>(w) * h / (800.0 * 600.0);
}
BENCHMARK(BM_RedrawRect)->Args({800, 600})->Args({400, 300})->Args({200, 150})->Args({100, 75});

// The scene layers alone drawn into the back surface, the largest part of a full redraw: the
// rest is clearing the area and copying it into the frame.
void BM_LayerListOnly(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the sample game's scene could not be built");
    return;
  }
  UDIB& back = scene.core->GetBackSurface();
  for (auto _ : state) {
    UDIBNode::DrawList(scene.core->GetLayerManager().GetFirstNode(), back, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayerListOnly);

// A steady frame: a click wait with nothing moving. Counts the heap allocations of each pass.
void BM_SteadyFrame(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the sample game's scene could not be built");
    return;
  }
  GetSystemParameter().coreMode = kModeClickWait;
  scene.core->Update();
  const uint64_t before = g_allocations.load();
  for (auto _ : state) scene.core->Update();
  state.counters["allocations_per_frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SteadyFrame);

// From WinMain to the first frame the headless display receives, for the sample game.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    testing_support::TempDir dir;
    SampleGame game;
    game.folder = dir.Path();
    if (!AddStartupAndSettings(game) || !AddGraphicsArchives(game) || !AddStory(game) ||
        !AddScenePictures(game) || !game.config.WriteTo(dir.Path() + "/gvxx.cfg")) {
      state.SkipWithError("the sample game could not be written");
      return;
    }
    platform::ScopedHeadless headless;
    platform::ScopedInProcessInstance instance;
    platform::ScopedRecordingDialogs dialogs;
    ResetResourceManagerForTesting();
    GetSystemParameter().fullScreen = 0;
    const auto start = std::chrono::steady_clock::now();
    double seconds = -1;
    MainLoopOptions options;
    options.maxPasses = 2000;
    options.beforePass = [&](int pass) {
      // The window asks for its first paint as soon as it is shown; the headless display does
      // not, so the first pass asks for it.
      if (pass == 0 && headless.display.frames.empty()) headless.events.Script(platform::Event::Of(platform::Message::kPaint));
      if (seconds < 0 && !headless.display.frames.empty()) {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platform::Event close = platform::Event::Of(platform::Message::kClose);
        close.param = 1;
        headless.events.Script(close);
      }
    };
    WinMain(kShowNormal, &options);
    GetSystemParameter().script.Unload();
    GetLog().Close();
    if (seconds < 0) {
      state.SkipWithError("no frame was presented");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A core that cannot tell when its next frame is due: the loop runs a frame after every pause of
// 1 ms, as it did before it learnt to sleep until the core's next timed step.
class EveryMillisecondCore final : public CGVXXCoreBasic {
 public:
  uint32_t NextFrameDelay() override { return 0; }
};

struct ClickWaitFigures {
  bool ok = false;
  double wall = 0, passesPerSecond = 0, cpuPerSecond = 0;
};

// The sample game started through WinMain and left in its first click wait for `seconds` of
// wall time, with its message window and system buttons: the main loop's passes a second and the
// CPU seconds the whole process uses a second (1 is a whole core). Nothing moves but the prompt,
// so an engine that idles well makes both small.
// Destroys a process-wide object in place and makes it again, as at process start.
template <class T>
void Renew(T& object) {
  object.~T();
  new (&object) T();
}

// What a new process starts with: each run of the game begins where a real start would, not
// where the last run left the cursor, the windows and the settings.
void FreshProcessState() {
  GetLog().Close();
  ResetResourceManagerForTesting();
  Renew(GetConfiguration());
  ResetPlayFlags();
  GetGameGeometry() = {};
  Renew(GetSystemParameter());
  Renew(GetMainWindow());
  ResetWindowProcState();
}

ClickWaitFigures RunClickWait(double seconds, bool everyMillisecond) {
  FreshProcessState();
  ClickWaitFigures figures;
  testing_support::TempDir dir;
  SampleGame game;
  game.folder = dir.Path();
  if (!AddStartupAndSettings(game) || !AddGraphicsArchives(game) || !AddStory(game) ||
      !AddScenePictures(game) || !AddWindows(game) || !AddSystemButtons(game) ||
      !game.config.WriteTo(dir.Path() + "/gvxx.cfg"))
    return figures;
  platform::ScopedHeadless headless;
  platform::ScopedInProcessInstance instance;
  platform::ScopedRecordingDialogs dialogs;
  ResetResourceManagerForTesting();
  GetSystemParameter().fullScreen = 0;
  if (everyMillisecond) SetGVXXCoreFactory([] { return new EveryMillisecondCore; });
  using Clock = std::chrono::steady_clock;
  Clock::time_point start;
  double cpuStart = 0, wall = -1, cpu = 0;
  int firstPass = -1, passes = 0;
  MainLoopOptions options;
  options.beforePass = [&](int pass) {
    if (pass == 0 && headless.display.frames.empty()) headless.events.Script(platform::Event::Of(platform::Message::kPaint));
    if (wall >= 0) return;
    if (firstPass < 0) {
      if (GetSystemParameter().coreMode != kModeClickWait) return;
      firstPass = pass;
      start = Clock::now();
      cpuStart = ProcessCpuSeconds();
      return;
    }
    const double passed = std::chrono::duration<double>(Clock::now() - start).count();
    if (passed < seconds) return;
    wall = passed;
    cpu = ProcessCpuSeconds() - cpuStart;
    passes = pass - firstPass;
    platform::Event close = platform::Event::Of(platform::Message::kClose);
    close.param = 1;
    headless.events.Script(close);
  };
  options.maxPasses = 20000000;
  WinMain(kShowNormal, &options);
  SetGVXXCoreFactory(nullptr);
  GetSystemParameter().script.Unload();
  GetLog().Close();
  if (wall < 0) return figures;
  figures.ok = true;
  figures.wall = wall;
  figures.passesPerSecond = passes / wall;
  figures.cpuPerSecond = cpu / wall;
  return figures;
}

void BM_ClickWaitLoop(benchmark::State& state) {
  for (auto _ : state) {
    const ClickWaitFigures f = RunClickWait(1.0, false);
    if (!f.ok) {
      state.SkipWithError("the game never reached a click wait");
      return;
    }
    state.SetIterationTime(f.wall);
    state.counters["passes_per_second"] = f.passesPerSecond;
    state.counters["cpu_per_second"] = f.cpuPerSecond;
  }
}
BENCHMARK(BM_ClickWaitLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The idle cost of a click wait, before and after the loop learnt to sleep: three seconds with a
// frame after every 1 ms pause, then three seconds sleeping until the next timed step, in one
// run. cpu_per_second is the core share the whole process takes; the goal is under 0.01.
void BM_ClickWaitIdle(benchmark::State& state) {
  for (auto _ : state) {
    const ClickWaitFigures before = RunClickWait(3.0, true);
    const ClickWaitFigures after = RunClickWait(3.0, false);
    if (!before.ok || !after.ok) {
      state.SkipWithError("the game never reached a click wait");
      return;
    }
    state.SetIterationTime(after.wall);
    state.counters["every_ms_passes_per_second"] = before.passesPerSecond;
    state.counters["every_ms_cpu_per_second"] = before.cpuPerSecond;
    state.counters["passes_per_second"] = after.passesPerSecond;
    state.counters["cpu_per_second"] = after.cpuPerSecond;
    state.counters["cpu_ratio"] = before.cpuPerSecond > 0 ? after.cpuPerSecond / before.cpuPerSecond : 0;
  }
}
BENCHMARK(BM_ClickWaitIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
