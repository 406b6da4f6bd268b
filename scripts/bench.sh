#!/usr/bin/env bash
# Builds the benchmarks in Release (folder build-bench) and prints their
# tables: each figure beside a floor measured in the same run. The second is
# the workstation link's (tavelis_bench_postes, about a minute).
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh"
cmake -S "$racine" -B "$racine/build-bench" -DCMAKE_BUILD_TYPE=Release -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=ON
cmake --build "$racine/build-bench" -j"$(nproc)" --target tavelis_bench tavelis_bench_postes
"$racine/build-bench/bench/tavelis_bench"
echo
exec "$racine/build-bench/bench/tavelis_bench_postes"
