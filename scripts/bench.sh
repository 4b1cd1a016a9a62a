#!/usr/bin/env bash
# Builds the benchmarks with optimisation and runs them; arguments go to Google Benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON >/dev/null
cmake --build "$root/build/bench" -j "${TAVRIN_JOBS:-$(nproc)}" --target tavrin_bench
exec "$root/build/bench/bench/tavrin_bench" "$@"
