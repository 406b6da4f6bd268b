#!/usr/bin/env bash
# Builds everything and runs every test. With TAVELIS_SANITIZE=1 the build
# uses AddressSanitizer and UndefinedBehaviorSanitizer (folder build-asan);
# with TAVELIS_WERROR=1 a warning fails the build.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh"
if [ "${TAVELIS_SANITIZE:-0}" = 1 ]; then
  build="$racine/build-asan"; options=(-DTAVELIS_SANITIZE=ON)
else
  build="$racine/build-tests"; options=()
fi
werror=OFF
[ "${TAVELIS_WERROR:-0}" = 1 ] && werror=ON
options+=(-DTAVELIS_WERROR=$werror)
cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Debug "${options[@]}"
cmake --build "$build" -j"$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
