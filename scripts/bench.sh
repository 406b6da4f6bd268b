#!/usr/bin/env bash
# Builds the benchmark in Release (folder build-bench) and prints its table:
# each figure beside a floor measured in the same run, and the ratio.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh"
cmake -S "$racine" -B "$racine/build-bench" -DCMAKE_BUILD_TYPE=Release -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=ON
cmake --build "$racine/build-bench" -j"$(nproc)" --target tavelis_bench
exec "$racine/build-bench/bench/tavelis_bench"
