#!/bin/sh
# Kills the game's store with SIGKILL at random instants while it takes
# purchases, rewards and end-of-mission payouts, RUNS times (default 2000),
# and checks after each kill that nothing confirmed was lost and no purchase
# or payout was half applied. Uses the build in build/ (builds the harness).
#   tools/kill-test.sh [RUNS] [SEED]
set -e
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target sniper_kill_harness >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
./build/tools/sniper_kill_harness "${1:-2000}" "$dir/save" "${2:-1}"
