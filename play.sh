#!/bin/sh
# Installs what is missing, builds the game and starts it: a window when a
# display is there, otherwise a headless demo mission that prints what happened.
set -e
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPER_TESTS=OFF -DSNIPER_BENCH=OFF >/dev/null
cmake --build build --target sniper
exec ./build/sniper "$@"
