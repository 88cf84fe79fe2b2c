#!/usr/bin/env bash
# Builds the engine and the sample-game builder, writes the sample game into build/sample-game
# and starts gvxx inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target gvxx make_sample_game
rm -rf build/sample-game
build/release/tools/samplegame/make_sample_game build/sample-game
cd build/sample-game
exec ../release/src/gvxx
