// make_sample_game <folder>: writes a small game that the engine can be started in. Each part
// of the game adds its files and its gvxx.cfg sections; gvxx.cfg is written last.
#include <cstdio>
#include <filesystem>

#include "tools/samplegame/sample_game.h"

// Runs a table of part functions in order over one shared SampleGame, so that each adds to the
// same folder and the same config. The sections stay in memory until every part has returned true,
// and a part that returns false ends the run before gvxx.cfg is written. The exit status is 2 for
// a wrong argument count, 1 for a failed step and 0 on success.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_game <folder>\n");
    return 2;
  }
  SampleGame game;
  game.folder = argv[1];
  std::error_code ec;
  // A folder that already exists is no error here, and the error_code overload reports failure
  // through ec instead of throwing.
  std::filesystem::create_directories(game.folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_sample_game: cannot create %s\n", game.folder.c_str());
    return 1;
  }
  struct Part {
    const char* name;
    bool (*add)(SampleGame&);
  } parts[] = {
      {"start-up and settings", AddStartupAndSettings},
      {"graphics archives", AddGraphicsArchives},
      {"story", AddStory},
      {"scene pictures", AddScenePictures},
      {"windows", AddWindows},
      {"menu windows", AddMenuWindows},
      {"standing pictures", AddStandingPictures},
      {"sounds", AddSounds},
      {"system buttons", AddSystemButtons},
      {"config screen", AddConfigScreen},
      {"save and load screens", AddDataScreen},
      {"backlog screen", AddBackLogScreen},
      {"status screen", AddStatusScreen},
      {"dress screens", AddDressScreens},
      {"choice window", AddChoiceWindow},
      {"card choice", AddCardChoice},
      {"title", AddTitle},
      {"museum", AddMuseum},
      {"movies", AddMovies},
  };
  for (const Part& part : parts) {
    if (!part.add(game)) {
      std::fprintf(stderr, "make_sample_game: %s failed\n", part.name);
      return 1;
    }
  }
  if (!game.config.WriteTo((std::filesystem::path(game.folder) / "gvxx.cfg").string())) {
    std::fprintf(stderr, "make_sample_game: cannot write gvxx.cfg\n");
    return 1;
  }
  std::printf("sample game written to %s\n", game.folder.c_str());
  return 0;
}
