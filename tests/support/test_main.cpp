// The main of every test program. Before each test the process-wide state a test can leave
// behind is put back as it is at process start (the forced processor features that pick the
// blend forms, the log, the resource index, the settings, the play flags, the game window, the
// system parameters with the layer manager they point at, the movie-layer maker, the main
// window), so that every test passes alone and in any order. Each program is compiled with its
// own include folder, so it resets what its level of the house can reach and nothing above.
#include <gtest/gtest.h>

#include <new>

#include "platform/processor/processor.h"
#if __has_include("diagnostics/log_file.h")
#include "diagnostics/log_file.h"
#define GVXX_RESET_LOG 1
#endif
#if __has_include("resources/resource_manager.h")
#include "resources/resource_manager.h"
#define GVXX_RESET_RESOURCES 1
#endif
#if __has_include("settings/play_flags.h")
#include "settings/configuration.h"
#include "settings/game_window.h"
#include "settings/play_flags.h"
#define GVXX_RESET_SETTINGS_FILES 1
#endif
#if __has_include("settings/system_parameter.h")
#include "settings/system_parameter.h"
#define GVXX_RESET_SYSTEM_PARAMETERS 1
#endif
#if __has_include("scene/gvxx_object_manager_basic.h")
#include "scene/gvxx_object_manager_basic.h"
#define GVXX_RESET_SCENE 1
#endif
#if __has_include("app/main_window.h")
#include "app/main_window.h"
#include "app/window_proc.h"
#define GVXX_RESET_APP 1
#endif
#if __has_include("core/stopwatch.h")
#include "core/stopwatch.h"
#define GVXX_RESET_CORE 1
#endif

namespace {

// Destroys a process-wide object in place and makes it again, as at process start; references
// to it stay valid.
template <class T>
void Renew(T& object) {
  object.~T();
  new (&object) T();
}

class ProcessStateReset : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    platform::ForceCpuFeatures({});
#ifdef GVXX_RESET_LOG
    Renew(GetLog());
#endif
#ifdef GVXX_RESET_RESOURCES
    ResetResourceManagerForTesting();
#endif
#ifdef GVXX_RESET_SETTINGS_FILES
    Renew(GetConfiguration());
    ResetPlayFlags();
    GetGameGeometry() = {};
    SetGameWindow(nullptr);
#endif
#ifdef GVXX_RESET_SYSTEM_PARAMETERS
    Renew(GetSystemParameter());
#endif
#ifdef GVXX_RESET_SCENE
    SetMovieObjectMaker(nullptr);
#endif
#ifdef GVXX_RESET_CORE
    ResetStopwatch();
#endif
#ifdef GVXX_RESET_APP
    Renew(GetMainWindow());
    ResetWindowProcState();
#endif
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
