#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")"

# Paths below the project root are hashed relative to it, so clones in other folders share the cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

scripts/install-deps.sh

JOBS="${JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"

# Runs the tests of a build folder, then lists its ten slowest whatever the outcome, so a slow test
# is seen when it lands; the status is ctest's.
run_tests() {
  local status=0
  (cd "$1" && ctest --output-on-failure -j "$JOBS") || status=$?
  local log="$1/Testing/Temporary/LastTest.log"
  if [ -f "$log" ]; then
    echo "Ten slowest tests in $1:"
    # sed reads to the end: a reader that stopped early would fail the pipe, and the script with it.
    awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test time = / { printf "%10.2f s  %s\n", $4, name }' "$log" \
      | sort -rn | sed -n '1,10p'
  fi
  return "$status"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
run_tests build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVT2_SANITIZE=ON
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  run_tests build-asan
