#!/usr/bin/env bash
# Sets up and builds Tarnwick, then runs every test: the normal suite, the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan; the first report stops the
# program), and a short run of every fuzz target (scripts/fuzz-smoke.sh). Exits non-zero when a
# test fails. SANITIZE=0 or FUZZ=0 leaves that part out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# The sanitizer build goes on while the normal suite runs, but for the real-display suites
# (label display), which a loaded machine makes miss their timing: they run after it.
if [ "${SANITIZE:-1}" = 1 ]; then
  cmake -S . -B build-asan -G Ninja -DTARNWICK_SANITIZE=ON >/dev/null
  cmake --build build-asan --parallel "$jobs" >build-asan/build.log 2>&1 &
  asan_build=$!
  status=0
  (cd "${BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$jobs" -LE display "$@") ||
    status=$?
  wait "$asan_build" || { tail -n 50 build-asan/build.log >&2; exit 1; }
  ((status == 0)) || exit "$status"
  (cd "${BUILD_DIR:-build}" && ctest --output-on-failure -L display "$@")
else
  (cd "${BUILD_DIR:-build}" && ctest --output-on-failure --parallel "$jobs" "$@")
fi

if [ "${SANITIZE:-1}" = 1 ]; then
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  (cd build-asan && ctest --output-on-failure --parallel "$jobs" "$@")
fi

if [ "${FUZZ:-1}" = 1 ]; then
  scripts/fuzz-smoke.sh
fi
