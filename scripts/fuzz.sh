#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (folder build-fuzz) and runs each
# for a bounded time: bash scripts/fuzz.sh [seconds per target, default 60].
# A crash, a sanitizer report, a hang (-timeout) or a memory blow-up
# (-rss_limit_mb, -malloc_limit_mb) ends the run with a non-zero status; the
# input that caused it is kept in build-fuzz/trouvailles/.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
duree=${1:-60}
[[ "$duree" =~ ^[0-9]+$ ]] || { echo "usage: $0 [seconds per target]" >&2; exit 2; }

bash "$racine/scripts/deps.sh" clang libclang-rt-dev llvm

build="$racine/build-fuzz"
lanceur=()
command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ "${lanceur[@]}" \
  -DTAVELIS_FUZZ=ON -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target fuzzers

# The targets write their files in a private folder under TMPDIR, here one
# folder for the whole run, removed at the end whatever happens. Memory is
# faster, and the tariff target syncs every file it saves.
racine_tmp=${TMPDIR:-/tmp}
[ -d /dev/shm ] && [ -w /dev/shm ] && racine_tmp=/dev/shm
TMPDIR=$(mktemp -d "$racine_tmp/tavelis-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

trouvailles="$build/trouvailles"
mkdir -p "$trouvailles"
echec=0
for cible in FuzzConsultation FuzzRapport FuzzPrix FuzzNombres FuzzJournal FuzzProtocole; do
  # New inputs go to the working corpus; the committed seeds are only read.
  corpus="$build/corpus/$cible"
  mkdir -p "$corpus"
  journal="$build/$cible.log"
  echo "== $cible: ${duree} s"
  if "$build/fuzz/$cible" "$corpus" "$racine/fuzz/corpus/$cible" \
       -max_total_time="$duree" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=512 \
       -max_len=8192 -dict="$racine/fuzz/tavelis.dict" -print_final_stats=1 -artifact_prefix="$trouvailles/$cible-" >"$journal" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$journal" | sed "s/^/   /" || true
  else
    echec=1
    echo "   FAILED, see $journal"
    grep -E "ERROR|INVARIANT|SUMMARY|Test unit written" "$journal" | head -20 | sed "s/^/   /" || true
  fi
done
exit $echec
