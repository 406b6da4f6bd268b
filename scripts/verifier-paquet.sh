#!/usr/bin/env bash
# Checks a Tavelis Debian package: unpacks it with dpkg-deb -x into a temporary
# folder and checks its files, its dependencies and the launcher's command.
#   bash scripts/verifier-paquet.sh tavelis_1.0_amd64.deb
#   bash scripts/verifier-paquet.sh --construire BUILD   (cpack of that build folder first)
# Ends with "N passed, N failed"; the exit status is 1 when a check failed.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)

temp=$(mktemp -d "${TMPDIR:-/tmp}/tavelis-paquet.XXXXXX")
programme=""
nettoyer() {
  if [ -n "$programme" ]; then kill -9 "$programme" 2>/dev/null || true; fi
  rm -rf "$temp"
}
trap nettoyer EXIT

if [ "${1:-}" = "--construire" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 --construire BUILD" >&2; exit 2; }
  cpack --config "$2/CPackConfig.cmake" -B "$temp/cpack" >"$temp/cpack.log" 2>&1 \
    || { cat "$temp/cpack.log" >&2; echo "cpack failed" >&2; exit 1; }
  paquets=("$temp"/cpack/*.deb)
  [ -f "${paquets[0]}" ] || { echo "cpack made no .deb" >&2; exit 1; }
  paquet=${paquets[0]}
else
  [ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 PAQUET.deb | --construire BUILD" >&2; exit 2; }
  paquet=$1
fi

reussis=0
echoues=0
verifier() { # verifier "what" command...
  local quoi=$1; shift
  if "$@" >"$temp/sortie" 2>&1; then
    reussis=$((reussis + 1)); echo "ok      $quoi"
  else
    echoues=$((echoues + 1)); echo "ECHEC   $quoi"; sed 's/^/        /' "$temp/sortie" | head -20
  fi
}
egal() { [ "$1" = "$2" ] || { echo "attendu: [$2]"; echo "obtenu:  [$1]"; return 1; }; }
contient() { grep -qF -- "$2" <<<"$1" || { echo "[$2] absent de:"; echo "$1"; return 1; }; }

version=$(sed -n 's/^project(Tavelis VERSION \([0-9.]*\).*/\1/p' "$racine/CMakeLists.txt")
champ() { dpkg-deb -f "$paquet" "$1"; }

echo "== $paquet"
verifier "file name tavelis_${version}_amd64.deb" egal "$(basename "$paquet")" "tavelis_${version}_amd64.deb"
verifier "Package: tavelis" egal "$(champ Package)" tavelis
verifier "Version: $version" egal "$(champ Version)" "$version"
verifier "Architecture: amd64" egal "$(champ Architecture)" amd64
verifier "Maintainer and Description" test -n "$(champ Maintainer)" -a -n "$(champ Description)"

# Dependencies: the Qt run-time libraries and what the program loads at run
# time, never a development package.
depends=$(champ Depends)
noms=$(tr ',|' '\n\n' <<<"$depends" | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u)
for requis in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6printsupport6 \
              libqt6svg6 libqt6charts6 fonts-liberation qt6-translations-l10n; do
  verifier "Depends names $requis" grep -qx -- "$requis" <<<"$noms"
done
verifier "Depends names no -dev package" bash -c '! grep -E -- "-dev$|-dev-" <<<"$1"' _ "$noms"

# Files.
dpkg-deb -x "$paquet" "$temp/racine"
r=$temp/racine
verifier "every file under /usr" bash -c '[ -z "$(find "$1" -mindepth 1 -maxdepth 1 ! -name usr)" ]' _ "$r"
verifier "nothing under /usr/local" test ! -e "$r/usr/local"
verifier "/usr/bin/tavelis is an executable program" bash -c '[ -x "$1" ] && [ "$(head -c 4 "$1" | od -An -c | tr -d " ")" = "177ELF" ]' _ "$r/usr/bin/tavelis"
bureau=$r/usr/share/applications/tavelis.desktop
icone=$r/usr/share/icons/hicolor/scalable/apps/tavelis.svg
guide=$r/usr/share/doc/tavelis/guide.md
verifier "launcher /usr/share/applications/tavelis.desktop" test -f "$bureau"
verifier "desktop-file-validate tavelis.desktop" desktop-file-validate "$bureau"
cle() { sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$1=//p}" "$bureau" | head -1; }
verifier "launcher Name=Tavelis" egal "$(cle Name)" Tavelis
verifier "launcher Type=Application" egal "$(cle Type)" Application
verifier "launcher Icon=tavelis" egal "$(cle Icon)" tavelis
verifier "launcher Comment in French" contient "$(cle Comment)" "cybercafé"
verifier "launcher Categories" contient "$(cle Categories)" "Office;"
verifier "launcher Exec=tavelis --dossier-utilisateur" egal "$(cle Exec)" "tavelis --dossier-utilisateur"
verifier "icon hicolor/scalable/apps/tavelis.svg is SVG" grep -q "<svg" "$icone"
verifier "guide /usr/share/doc/tavelis/guide.md" test -s "$guide"
images() { grep -o '](captures/[^)]*\.png)' "$guide" | sed 's/^](//; s/)$//' | sort -u; }
verifier "guide shows screenshots" test -n "$(images)"
for image in $(images); do
  verifier "guide image $image in the package" test -s "$r/usr/share/doc/tavelis/$image"
done

# The packaged program: --version, --help, and the launcher's command.
export PATH="$r/usr/bin:$PATH"
unset TAVELIS_DOSSIER
verifier "tavelis --version" egal "$(env -u DISPLAY -u WAYLAND_DISPLAY tavelis --version)" "tavelis $version"
aide=$(env -u DISPLAY -u WAYLAND_DISPLAY tavelis --help)
# Run from the unpacked tree, the help names the guide beside it.
verifier "tavelis --help names usr/share/doc/tavelis/guide.md" contient "$aide" "Le guide de l'exploitant : $r/usr/share/doc/tavelis/guide.md"
verifier "tavelis --help names TAVELIS_DOSSIER and --dossier" bash -c 'grep -q TAVELIS_DOSSIER <<<"$1" && grep -q -- "--dossier DOSSIER" <<<"$1"' _ "$aide"

# The launcher's command, as the menu runs it (no shell, from /), with a home
# folder of its own: ~/Tavelis is created and the program starts there.
read -r -a commande <<<"$(cle Exec)"
maison=$temp/maison
mkdir -p "$maison"
(cd / && HOME=$maison QT_QPA_PLATFORM=offscreen exec "${commande[@]}") >"$temp/lanceur.log" 2>&1 &
programme=$!
demarre() {
  for _ in $(seq 1 600); do
    [ -f "$maison/Tavelis/DBDEMOS.sqlite" ] && kill -0 "$programme" 2>/dev/null && return 0
    kill -0 "$programme" 2>/dev/null || { cat "$temp/lanceur.log"; return 1; }
    sleep 0.1
  done
  echo "no ~/Tavelis/DBDEMOS.sqlite after 60 s"; return 1
}
verifier "launcher command starts the program in ~/Tavelis" demarre
kill -9 "$programme" 2>/dev/null || true
wait "$programme" 2>/dev/null || true
programme=""

echo "$reussis passed, $echoues failed"
[ "$echoues" -eq 0 ]
