#!/usr/bin/env bash
# Builds Tavelis and starts it in its working folder (default ~/Tavelis),
# where it keeps "Prix", the day files and the subscriber database.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh"
cmake -S "$racine" -B "$racine/build-release" -DCMAKE_BUILD_TYPE=Release -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=OFF
cmake --build "$racine/build-release" -j"$(nproc)" --target tavelis
dossier=${TAVELIS_DOSSIER:-$HOME/Tavelis}
mkdir -p "$dossier"
cd "$dossier"
# The folder by its full name: a relative TAVELIS_DOSSIER, which the program
# also reads, would otherwise be taken again from inside it.
exec "$racine/build-release/src/tavelis" --dossier "$PWD"
