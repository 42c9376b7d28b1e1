#!/bin/sh
# The build the Android toolchain makes, on the desktop: clang with LLVM's
# libc++ (preset "clang-libcxx", in build-clang/), warnings as errors, then the
# whole suite there, then seeded runs compared with the default build's.
#
#   tools/test-clang.sh [CTEST ARGS...]
#
# The seeded runs: the bot on every level must print the same line from both
# builds (the standard library may not change a mission's result); the bot's
# campaign for two seeds is compared and reported (it drifts apart in the
# last digits of the view during its first mission: see docs/ANDROID.md). The
# default build's program (build/sniper) is brought up to date for it.
#
# SNIPER_JOBS limits the build's parallel jobs (default: all cores).
set -e
cd "$(dirname "$0")/.."
. tools/preset-suite.sh
tools/install-deps.sh clang libc++-14-dev libc++abi-14-dev googletest
build_preset clang-libcxx build-clang clang/libc++
run_suite build-clang clang/libc++ "$@"

cmake --preset default >/dev/null
cmake --build build -j "$jobs" --target sniper
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seeded() {  # BUILD NAME ARGS...: the run's standard output in $out/NAME.BUILD
  b=$1 name=$2
  shift 2
  "$b/sniper" --headless --bot --data-dir "$out/data.$b.$name" "$@" >"$out/$name.$b" 2>/dev/null || true
}
differ=0
for run in "campaign1 --campaign --seed 1" "campaign2 --campaign --seed 2" \
  $(seq -f "level%g" 1 20); do
  # shellcheck disable=SC2086
  set -- $run
  name=$1
  shift
  case $name in level*) set -- --level "${name#level}" --seed 1 --fresh-data ;; esac
  seeded build "$name" "$@"
  seeded build-clang "$name" "$@"
  if ! cmp -s "$out/$name.build" "$out/$name.build-clang"; then
    echo "seeded run $name differs between the default and the clang/libc++ builds:"
    diff "$out/$name.build" "$out/$name.build-clang" | head -4 | cut -c1-300
    case $name in level*) differ=1 ;; esac
  fi
done
[ $differ -eq 0 ] && echo "seeded missions: the same in both builds"
[ $suite_status -ne 0 ] && exit $suite_status
exit $differ
