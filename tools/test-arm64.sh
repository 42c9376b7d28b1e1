#!/bin/sh
# The arm64 proof run: builds the game and its tests for 64-bit ARM with
# Debian's aarch64 cross toolchain and runs the whole suite under qemu-user.
#
#   tools/test-arm64.sh [CTEST ARGS...]
#
# 1. A sysroot of Debian's arm64 packages in build-arm64-sysroot/ (mmdebstrap,
#    packages extracted only: nothing runs and the host's dpkg architectures
#    are left alone). Made once; delete the folder to make it again.
# 2. The preset "arm64" (cmake/aarch64-linux-gnu.cmake) configures build-arm64/
#    with the sysroot; every test runs its program through qemu-aarch64.
# 3. ctest in build-arm64/ (the GL tests under Xvfb, Mesa's arm64 llvmpipe).
#
# SNIPER_JOBS limits the build's parallel jobs (default: all cores).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
. tools/preset-suite.sh
SNIPER_ARM64_SYSROOT="${SNIPER_ARM64_SYSROOT:-$root/build-arm64-sysroot}"
export SNIPER_ARM64_SYSROOT
tools/install-deps.sh mmdebstrap qemu-user g++-aarch64-linux-gnu cmake ninja-build pkg-config xvfb xauth
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi

# The arm64 halves of the libraries of tools/packages.txt (the -dev packages
# and the GL driver); tools and fonts are the host's.
libs=$(grep -v '^#' tools/packages.txt | grep -E '^lib|-dev$' | grep -v '^libclang')
if [ ! -f "$SNIPER_ARM64_SYSROOT/.complete" ]; then
  rm -rf "$SNIPER_ARM64_SYSROOT"
  start=$(date +%s)
  # shellcheck disable=SC2086
  $SUDO mmdebstrap --quiet --variant=extract --architectures=arm64 \
    --include="libc6-dev,libstdc++-12-dev,$(echo $libs | tr ' ' ',')" \
    bookworm "$SNIPER_ARM64_SYSROOT"
  # Absolute symbolic links inside the sysroot point into it, not at the host.
  find "$SNIPER_ARM64_SYSROOT" -type l -lname '/*' | while read -r l; do
    t=$(readlink "$l")
    ln -sfn "$SNIPER_ARM64_SYSROOT$t" "$l"
  done
  touch "$SNIPER_ARM64_SYSROOT/.complete"
  echo "sysroot: $(( $(date +%s) - start )) s"
fi

build_preset arm64 build-arm64 arm64

# qemu looks up the program's files in the sysroot first, so Mesa's arm64
# llvmpipe and its vendor files are found at their usual paths. (Pointing
# LIBGL_DRIVERS_PATH there instead would reach the host's Xvfb too, which then
# loses GLX and every GL test skips.)
export QEMU_LD_PREFIX="$SNIPER_ARM64_SYSROOT"
run_suite build-arm64 arm64 "$@"
exit $suite_status
