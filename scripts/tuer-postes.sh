#!/usr/bin/env bash
# The counter and its eighteen workstation agents (tavelis-poste) as real
# processes on 127.0.0.1, paired beforehand: sessions started and accounted at
# the counter, the counter and random agents killed with SIGKILL at random
# moments and started again; after each start every agent shows the counter's
# state within 3 s, no agent changes its lock while the counter is gone, each
# restart of the counter resumes its day exactly, and at the end every session
# accounted is in the day file once:
#   bash scripts/tuer-postes.sh [rounds, default 100] [seconds at most, default 150]
# It runs the test postesTues of robustesse/TestArret from the test build
# (folder build-tests, built first when missing); TAVELIS_GRAINE=<n> replays a
# run. Every process it started is killed when it ends, however it ends.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
tours=${1:-100}
duree=${2:-150}
[[ "$tours" =~ ^[0-9]+$ && "$duree" =~ ^[0-9]+$ ]] || { echo "usage: $0 [rounds] [seconds]" >&2; exit 2; }

build=${TAVELIS_BUILD:-$racine/build-tests}
test_=$build/tests/robustesse/TestArret
if [ ! -x "$test_" ] || [ ! -x "$build/src/tavelis-poste" ]; then
  bash "$racine/scripts/deps.sh"
  cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$build" -j"$(nproc)" --target TestArret tavelis tavelis-poste
fi
cd "$(dirname "$test_")"
# The test and the agents it starts in a process group of their own, ended
# whole on the way out.
TAVELIS_CYCLES_POSTES=$tours TAVELIS_DUREE_POSTES=$duree QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} setsid "$test_" postesTues &
groupe=$!
trap 'kill -KILL -- -"$groupe" 2>/dev/null || true' EXIT
wait "$groupe"
