#!/usr/bin/env bash
# Kills a working Tavelis with SIGKILL at random moments, N times (one in three
# right at the replacement of the journal or of a day file or at the write of
# the ledger), restarts it in the same folder on the same day or, one time in
# two, on a later day, and checks that each restart resumes exactly the busy
# posts, their starts, the outage and the balance rows, that the ledger
# Tavelis.sqlite then holds every session of the day files once and nothing
# else, that the subscriber of post 1 (debits on, DBDEMOS.sqlite) holds
# exactly the debits of the ledger, each once, and at the end that every
# session accounted is in the file of its day once:
#   bash scripts/tuer.sh [kills, default 300] [seconds at most, default 60]
# It runs the kill test of robustesse/TestArret from the test build (folder
# build-tests, built first when missing); TAVELIS_GRAINE=<n> replays a run.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
coupures=${1:-300}
duree=${2:-60}
[[ "$coupures" =~ ^[0-9]+$ && "$duree" =~ ^[0-9]+$ ]] || { echo "usage: $0 [kills] [seconds]" >&2; exit 2; }

build=${TAVELIS_BUILD:-$racine/build-tests}
test_=$build/tests/robustesse/TestArret
if [ ! -x "$test_" ]; then
  bash "$racine/scripts/deps.sh"
  cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Debug
  cmake --build "$build" -j"$(nproc)" --target TestArret tavelis
fi
cd "$(dirname "$test_")"
TAVELIS_COUPURES=$coupures TAVELIS_DUREE_COUPURES=$duree QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} "$test_" coupures
