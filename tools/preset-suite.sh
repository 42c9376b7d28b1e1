# shellcheck shell=sh disable=SC2034
# Sourced by tools/test-arm64.sh and tools/test-clang.sh: builds one CMake
# preset and runs the suite in its build folder, timing both.
#
#   build_preset PRESET DIR LABEL     configure and build (SNIPER_JOBS jobs,
#                                     default: all cores)
#   run_suite DIR LABEL [CTEST ARGS]  the whole suite; its status in $suite_status
jobs="${SNIPER_JOBS:-$(nproc)}"

build_preset() {
  start=$(date +%s)
  cmake --preset "$1" >/dev/null
  cmake --build "$2" -j "$jobs"
  echo "$3 build: $(( $(date +%s) - start )) s"
}

run_suite() {
  dir=$1 label=$2
  shift 2
  start=$(date +%s)
  suite_status=0
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") || suite_status=$?
  echo "$label tests: $(( $(date +%s) - start )) s"
}
