#!/bin/sh
# Installs what is missing, builds everything with warnings as errors and runs
# the whole test suite (unit tests and scenario scripts).
set -e
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNIPER_WERROR=ON >/dev/null
cmake --build build-test
cd build-test && ctest --output-on-failure -j "$(nproc)" "$@"
