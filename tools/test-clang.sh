#!/bin/sh
# The build the Android toolchain makes, on the desktop: clang with LLVM's
# libc++ (preset "clang-libcxx", in build-clang/), warnings as errors, then the
# whole suite there.
#
#   tools/test-clang.sh [CTEST ARGS...]
#
# SNIPER_JOBS limits the build's parallel jobs (default: all cores).
set -e
cd "$(dirname "$0")/.."
jobs="${SNIPER_JOBS:-$(nproc)}"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
need=""
for p in clang libc++-14-dev libc++abi-14-dev googletest; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need="$need $p"
done
if [ -n "$need" ]; then
  echo "installing:$need"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need
fi
start=$(date +%s)
cmake --preset clang-libcxx >/dev/null
cmake --build build-clang -j "$jobs"
echo "clang/libc++ build: $(( $(date +%s) - start )) s"
start=$(date +%s)
cd build-clang
status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
echo "clang/libc++ tests: $(( $(date +%s) - start )) s"
exit $status
