#!/usr/bin/env bash
# Builds the Debian packages tavelis_<version>_amd64.deb (the counter) and
# tavelis-poste_<version>_amd64.deb (each workstation's agent) in the project
# folder: a Release build in build-paquet (no tests, no benchmark) with
# Debian's hardening flags, CPack, then the package checks of
# scripts/verifier-paquet.sh (lintian's included, its hardening notes too).
# Install them with
#   sudo apt install ./tavelis_<version>_amd64.deb          (the counter)
#   sudo apt install ./tavelis-poste_<version>_amd64.deb    (each workstation)
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh"
build="$racine/build-paquet"
lanceur=()
command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=OFF -DTAVELIS_FUZZ=OFF -DTAVELIS_SANITIZE=OFF -DTAVELIS_DURCI=ON \
  "${lanceur[@]}"
cmake --build "$build" -j"$(nproc)" --target tavelis tavelis-poste tavelis_docs
rm -rf "$build/paquet"
(cd "$build" && cpack -B "$build/paquet")
faits=()
for nom in tavelis tavelis-poste; do
  paquets=("$build"/paquet/"$nom"_*_amd64.deb)
  [ ${#paquets[@]} -eq 1 ] && [ -f "${paquets[0]}" ] || { echo "no single $nom package in $build/paquet" >&2; exit 1; }
  cp "${paquets[0]}" "$racine/"
  faits+=("$racine/$(basename "${paquets[0]}")")
done
bash "$racine/scripts/verifier-paquet.sh" --durci "${faits[@]}"
echo "Paquets : ${faits[*]}"
echo "Pour installer le comptoir : sudo apt install ${faits[0]}"
echo "Pour installer un poste : sudo apt install ${faits[1]}"
