#!/usr/bin/env bash
# build.sh release|test|tsan: configures and builds one of the build trees.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:?release, test or tsan}
# TAVRIN_JOBS caps the parallel compile jobs on a shared machine.
jobs=${TAVRIN_JOBS:-$(nproc)}
targets=()

case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=Release) ;;
  # Light optimisation and line tables only: the sanitized tests compile a third faster
  # and still give readable stack traces.
  test) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 -DTAVRIN_SANITIZE=ON -DTAVRIN_TESTS=ON) ;;
  # Only the threads test of the audio engine, under ThreadSanitizer.
  tsan) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                 -DTAVRIN_TSAN=ON -DTAVRIN_TESTS=ON)
        targets=(--target ostrel_engine_thread_tests) ;;
  *) echo "usage: build.sh release|test|tsan" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$root/build/$kind" -G Ninja "${options[@]}" >/dev/null
cmake --build "$root/build/$kind" -j "$jobs" "${targets[@]}"
