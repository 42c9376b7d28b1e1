#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the whole test suite there. Slower than ./test.sh (the
# build takes a few minutes more); run it before a release or after touching
# object lifetimes. SNIPER_JOBS limits the build's parallel jobs.
#
# GCC's -Wmaybe-uninitialized reports false positives inside the standard
# library (std::regex, std::function) once sanitizers change its inlining;
# that one warning is off here, every other one stays an error.
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIPER_WERROR=ON -DSNIPER_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j "${SNIPER_JOBS:-$(nproc)}"
cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$(nproc)" "$@"
