#!/bin/sh
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow included) in build-fuzz/,
# then runs each for SECONDS (default 60) from its corpus in
# tests/fuzz/corpus/NAME (new inputs go to build-fuzz/corpus/NAME, so the
# repository's corpus stays small). Prints one line of runs per target and
# fails at the first finding, leaving the crashing input in build-fuzz/.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"scene feed remote_setting picture link"}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: no clang++ (apt-get install clang libclang-rt-14-dev); skipped"
  exit 0
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIPER_FUZZ=ON -DSNIPER_TESTS=OFF -DSNIPER_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${SNIPER_JOBS:-$(nproc)}" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
for t in $targets; do
  mkdir -p "build-fuzz/corpus/$t"
  log="build-fuzz/fuzz_$t.log"
  if ! (cd build-fuzz && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "./tests/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 "corpus/$t" "../tests/fuzz/corpus/$t" >"fuzz_$t.log" 2>&1); then
    tail -40 "$log"
    echo "fuzz_$t: FINDING (see $log and build-fuzz/crash-*)"
    exit 1
  fi
  echo "fuzz_$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds} s, no finding"
done
