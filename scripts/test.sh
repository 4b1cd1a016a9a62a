#!/usr/bin/env bash
# Installs what is missing, builds the tests with ASan and UBSan and runs them all;
# first the threads of the audio engine under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" test
"$root/scripts/build.sh" tsan

TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$root/build/tsan/libs/ostrel_engine/ostrel_engine_thread_tests" --gtest_brief=1

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
cd "$root/build/test"
xvfb-run -a -s '-screen 0 1600x900x24 -noreset' \
  ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
