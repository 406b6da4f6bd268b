#!/usr/bin/env bash
# Checks the Tavelis Debian packages: lintian reports no error and no
# warning; unpacked with dpkg-deb -x into a temporary folder, their files and
# modes, dependencies, documents and commands are checked. The counter's
# package "tavelis" (its launcher's command run too), then, when given, the
# workstations' "tavelis-poste" (its autostart entry).
#   bash scripts/verifier-paquet.sh [--durci] tavelis_1.0_amd64.deb [tavelis-poste_1.0_amd64.deb]
#   bash scripts/verifier-paquet.sh [--durci] --construire BUILD   (cpack of that build folder first: both)
# --durci: the package of a hardened Release build (scripts/paquet.sh), in
# which lintian's notes on hardening and strip fail it too; a Debug build
# (the package test of CTest) cannot fortify, being built without optimisation.
# Ends with "N passed, N failed"; the exit status is 1 when a check failed.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
durci=0
if [ "${1:-}" = "--durci" ]; then durci=1; shift; fi
command -v lintian >/dev/null || { echo "lintian is missing: bash scripts/deps.sh installs it" >&2; exit 1; }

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
  paquets=("$temp"/cpack/tavelis_*.deb)
  [ -f "${paquets[0]}" ] || { echo "cpack made no tavelis .deb" >&2; exit 1; }
  paquet=${paquets[0]}
  paquets=("$temp"/cpack/tavelis-poste_*.deb)
  [ -f "${paquets[0]}" ] || { echo "cpack made no tavelis-poste .deb" >&2; exit 1; }
  paquet_poste=${paquets[0]}
else
  [ $# -ge 1 ] && [ $# -le 2 ] && [ -f "$1" ] && [ -f "${2:-$1}" ] ||
    { echo "usage: $0 TAVELIS.deb [TAVELIS-POSTE.deb] | --construire BUILD" >&2; exit 2; }
  paquet=$1
  paquet_poste=${2:-}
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
contenu_attendu() { # the package's files (not folders), sorted, as dpkg-deb lists them
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./|/|' | sort; }
# Every entry owned by root; folders and programs 0755, other files 0644.
modes_justes() {
  dpkg-deb -c "$1" | awk -v programmes="$2" '
    BEGIN { n = split(programmes, p, " "); for (i = 1; i <= n; i++) prog["./" p[i]] = 1 }
    { attendu = ($1 ~ /^d/ || ($6 in prog)) ? "rwxr-xr-x" : "rw-r--r--"
      if ($2 != "root/root" || substr($1, 2) != attendu) { print "mode ou propriétaire: " $0; faux = 1 } }
    END { exit faux }'; }
egal() { [ "$1" = "$2" ] || { echo "attendu: [$2]"; echo "obtenu:  [$1]"; return 1; }; }
contient() { grep -qF -- "$2" <<<"$1" || { echo "[$2] absent de:"; echo "$1"; return 1; }; }

version=$(sed -n 's/^project(Tavelis VERSION \([0-9.]*\).*/\1/p' "$racine/CMakeLists.txt")
champ() { dpkg-deb -f "$paquet" "$1"; }
# Depends as package names, one a line, sorted (alternatives split).
noms_depends() { tr ',|' '\n\n' <<<"$1" | sed 's/([^)]*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u; }

echo "== $paquet"
verifier "file name tavelis_${version}_amd64.deb" egal "$(basename "$paquet")" "tavelis_${version}_amd64.deb"
verifier "Package: tavelis" egal "$(champ Package)" tavelis
verifier "Version: $version" egal "$(champ Version)" "$version"
verifier "Architecture: amd64" egal "$(champ Architecture)" amd64
verifier "Maintainer and Description" test -n "$(champ Maintainer)" -a -n "$(champ Description)"

# Dependencies: the Qt run-time libraries and what the program loads at run
# time, never a development package.
depends=$(champ Depends)
noms=$(noms_depends "$depends")
for requis in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6sql6-sqlite libqt6printsupport6 \
              libqt6svg6 libqt6charts6 fonts-liberation qt6-translations-l10n; do
  verifier "Depends names $requis" grep -qx -- "$requis" <<<"$noms"
done
verifier "Depends names no -dev package" bash -c '! grep -E -- "-dev$|-dev-" <<<"$1"' _ "$noms"
verifier "Depends names each package once" egal "$(tr ',' '\n' <<<"$depends" | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sort | uniq -d)" ""

# Debian's checker: no error, no warning; in a hardened build, no note on
# hardening or on sections a strip leaves either.
lancer_lintian() { lintian -I --tag-display-limit 0 --fail-on none "$1" >"$temp/lintian" 2>"$temp/lintian.err" ||
  { cat "$temp/lintian.err"; return 1; }; }
lintian_propre() { # lintian_propre PAQUET.deb
  verifier "lintian ran" lancer_lintian "$1"
  sed 's/^/        lintian: /' "$temp/lintian"
  verifier "lintian: no error, no warning" bash -c '! grep -E "^[EW]: " "$1"' _ "$temp/lintian"
  if [ "$durci" = 1 ]; then
    verifier "lintian: hardened (relro, bindnow, fortify, stack protector, PIE), stripped" \
      bash -c '! grep -E "^I: .*(hardening-|binary-has-unneeded-section)" "$1"' _ "$temp/lintian"
  fi
}
lintian_propre "$paquet"
verifier "modes: root's, 0755 for folders and /usr/bin/tavelis, 0644 for the rest" modes_justes "$paquet" "usr/bin/tavelis"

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
# The same guide in HTML, the one F1 opens: its pictures beside it, its
# table of contents leading to its sections, nothing fetched from afar.
html=$r/usr/share/doc/tavelis/guide.html
verifier "guide /usr/share/doc/tavelis/guide.html" test -s "$html"
images_html() { grep -o '<img src="[^"]*"' "$html" | sed 's/^<img src="//; s/"$//' | sort -u; }
verifier "guide.html shows the guide's pictures" egal "$(images_html)" "$(images)"
liens_rompus() { for lien in $(grep -o 'href="#[^"]*"' "$html" | sed 's/^href="#//; s/"$//' | sort -u); do
  grep -qF "id=\"$lien\"" "$html" || echo "#$lien"; done; }
verifier "guide.html links lead to its sections" egal "$(liens_rompus)" ""
verifier "guide.html fetches nothing from afar" bash -c '! grep -E "(src|href)=\"(https?:)?//" "$1"' _ "$html"

# The copyright (Debian's machine-readable format), the changelog, the
# manual page.
doc=$r/usr/share/doc/tavelis
verifier "copyright in Debian's format, GPL-3+" bash -c \
  'head -1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
   grep -qx "License: GPL-3+" "$1"' _ "$doc/copyright"
verifier "changelog.gz of version $version" egal \
  "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)" "$version"
page=$r/usr/share/man/man1/tavelis.1.gz
verifier "manual page man1/tavelis.1.gz" test -s "$page"
verifier "manual page reads without a warning" bash -c \
  'zcat "$1" >"$2/tavelis.1" && [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$2/tavelis.1" 2>&1 >/dev/null)" ]' \
  _ "$page" "$temp"
manuel=$(zcat "$page" | sed 's/\\-/-/g')
for nom in Prix Bil-J-M-AAAA.txt Bil-J-M-AAAA-1.txt DBDEMOS.sqlite Tavelis.journal .Tavelis.journal.reserve \
           Tavelis.verrou TAVELIS_DOSSIER; do
  verifier "manual page names $nom" contient "$manuel" "$nom"
done

# The packaged program: --version, --help, and the launcher's command.
export PATH="$r/usr/bin:$PATH"
unset TAVELIS_DOSSIER
verifier "tavelis --version" egal "$(env -u DISPLAY -u WAYLAND_DISPLAY tavelis --version)" "tavelis $version"
aide=$(env -u DISPLAY -u WAYLAND_DISPLAY tavelis --help)
# Run from the unpacked tree, the help names the guide beside it.
verifier "tavelis --help names usr/share/doc/tavelis/guide.html" contient "$aide" "Le guide de l'exploitant : $r/usr/share/doc/tavelis/guide.html"
verifier "tavelis --help names TAVELIS_DOSSIER and --dossier" bash -c 'grep -q TAVELIS_DOSSIER <<<"$1" && grep -q -- "--dossier DOSSIER" <<<"$1"' _ "$aide"
for option in $(sed -n '/^Options :/,/^$/p' <<<"$aide" | grep -oE '(^| )--?[a-z][a-z-]*' | sort -u); do
  verifier "manual page names the option $option of --help" contient "$manuel" "$option"
done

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

# ---------------------------------------------------------------- tavelis-poste
# The workstations' package: the agent alone, its autostart entry (a
# conffile), its manual page and documents; the same version as the counter's.
if [ -n "${paquet_poste:-}" ]; then
  paquet=$paquet_poste
  echo "== $paquet"
  verifier "file name tavelis-poste_${version}_amd64.deb" egal "$(basename "$paquet")" "tavelis-poste_${version}_amd64.deb"
  verifier "Package: tavelis-poste" egal "$(champ Package)" tavelis-poste
  verifier "Version: $version" egal "$(champ Version)" "$version"
  verifier "Architecture: amd64" egal "$(champ Architecture)" amd64
  verifier "Maintainer and Description" test -n "$(champ Maintainer)" -a -n "$(champ Description)"
  verifier "Description names the agent" contient "$(champ Description)" "/etc/tavelis-poste.conf"

  # What the agent links (dpkg-shlibdeps), nothing of the counter's.
  depends=$(champ Depends)
  noms=$(noms_depends "$depends")
  for requis in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libssl3; do
    verifier "Depends names $requis" grep -qx -- "$requis" <<<"$noms"
  done
  # A sanitizer build links with --no-as-needed after libasan: every library
  # of the link is then needed, the counter's too. Only a plain build tells.
  if [ "${TAVELIS_SANITIZE:-0}" = 1 ]; then
    echo "skip    Depends names none of the counter's libraries (sanitizer build)"
  else
    for absent in libqt6sql6 libqt6sql6-sqlite libqt6printsupport6 libqt6svg6 libqt6charts6 tavelis; do
      verifier "Depends does not name $absent" bash -c '! grep -qx -- "$1" <<<"$2"' _ "$absent" "$noms"
    done
  fi
  verifier "Depends names no -dev package" bash -c '! grep -E -- "-dev$|-dev-" <<<"$1"' _ "$noms"
  verifier "Depends names each package once" egal "$(tr ',' '\n' <<<"$depends" | sed 's/([^)]*)//; s/^ *//; s/ *$//' | sort | uniq -d)" ""

  lintian_propre "$paquet"

  # Files: exactly these, with their modes; the autostart entry a conffile.
  verifier "files of tavelis-poste" egal "$(contenu_attendu "$paquet")" "$(printf '%s\n' \
    /etc/xdg/autostart/tavelis-poste.desktop /usr/bin/tavelis-poste /usr/share/doc/tavelis-poste/changelog.gz \
    /usr/share/doc/tavelis-poste/copyright /usr/share/doc/tavelis-poste/examples/tavelis-poste.conf \
    /usr/share/lintian/overrides/tavelis-poste /usr/share/man/man1/tavelis-poste.1.gz | sort)"
  verifier "modes: root's, 0755 for folders and /usr/bin/tavelis-poste, 0644 for the rest" \
    modes_justes "$paquet" "usr/bin/tavelis-poste"
  verifier "conffiles: the autostart entry" egal "$(dpkg-deb -I "$paquet" conffiles)" "/etc/xdg/autostart/tavelis-poste.desktop"
  rp=$temp/racine-poste
  dpkg-deb -x "$paquet" "$rp"
  verifier "/usr/bin/tavelis-poste is an executable program" \
    bash -c '[ -x "$1" ] && [ "$(head -c 4 "$1" | od -An -c | tr -d " ")" = "177ELF" ]' _ "$rp/usr/bin/tavelis-poste"
  bureau=$rp/etc/xdg/autostart/tavelis-poste.desktop
  verifier "desktop-file-validate tavelis-poste.desktop" desktop-file-validate "$bureau"
  verifier "autostart Type=Application" egal "$(cle Type)" Application
  verifier "autostart Name" egal "$(cle Name)" "Tavelis — poste"
  verifier "autostart Comment in French" contient "$(cle Comment)" "cybercafé"
  verifier "autostart Exec=tavelis-poste" egal "$(cle Exec)" "tavelis-poste"
  verifier "autostart NoDisplay=true (not in the menu)" egal "$(cle NoDisplay)" "true"

  doc=$rp/usr/share/doc/tavelis-poste
  verifier "copyright in Debian's format, GPL-3+" bash -c \
    'head -1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
     grep -qx "License: GPL-3+" "$1"' _ "$doc/copyright"
  verifier "changelog.gz of tavelis-poste $version" egal \
    "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Source 2>&1) $(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1)" \
    "tavelis-poste $version"
  verifier "example settings name the counter and the post" \
    bash -c 'grep -qE "^comptoir = " "$1" && grep -qE "^poste = [0-9]+$" "$1"' _ "$doc/examples/tavelis-poste.conf"
  page=$rp/usr/share/man/man1/tavelis-poste.1.gz
  verifier "manual page man1/tavelis-poste.1.gz" test -s "$page"
  verifier "manual page reads without a warning" bash -c \
    'zcat "$1" >"$2/tavelis-poste.1" && [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$2/tavelis-poste.1" 2>&1 >/dev/null)" ]' \
    _ "$page" "$temp"
  manuel=$(zcat "$page" | sed 's/\\-/-/g')
  for nom in /etc/tavelis-poste.conf /etc/xdg/autostart/tavelis-poste.desktop "~/.config/tavelis-poste" appariement \
             "CODE DE RETOUR" 0600 47800; do
    verifier "manual page names $nom" contient "$manuel" "$nom"
  done

  # The packaged agent answers without a display.
  verifier "tavelis-poste --version" egal \
    "$(env -u DISPLAY -u WAYLAND_DISPLAY "$rp/usr/bin/tavelis-poste" --version)" "tavelis-poste $version"
  aide=$(env -u DISPLAY -u WAYLAND_DISPLAY "$rp/usr/bin/tavelis-poste" --help)
  verifier "tavelis-poste --help names /etc/tavelis-poste.conf" contient "$aide" "/etc/tavelis-poste.conf"
  for option in $(sed -n '/^Options :/,/^$/p' <<<"$aide" | grep -oE '(^| )--?[a-z][a-z-]*' | sort -u); do
    verifier "manual page names the option $option of --help" contient "$manuel" "$option"
  done
fi

echo "$reussis passed, $echoues failed"
[ "$echoues" -eq 0 ]
