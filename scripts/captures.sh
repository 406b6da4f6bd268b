#!/usr/bin/env bash
# Screenshots of the real windows for docs/guide.md, taken under Xvfb:
#   bash scripts/captures.sh [PROGRAM]     (default: a Release build in build-captures)
# The real program runs in a temporary folder (a "Prix" file, a few
# subscribers), under a window manager for the title bars, with its clock set
# to 5 March 2024 and running sixty times faster (faketime): one second of the
# tour is one minute of the café. xdotool clicks the buttons as an operator
# would, and each window is written to docs/captures/<name>.png.
#
# Adding a window: write a function etape_<name> that brings the window up
# (cliquer, fenetre), calls capturer <name> "<window title>" and puts things
# back as they were; then add <name> to ETAPES, in the order of the tour, and
# show docs/captures/<name>.png in docs/guide.md. For instance, after "bilan":
#   etape_periode() {
#     cliquer "Bilan journalier:" X Y          # where "Bilan de la &période" is
#     capturer periode "<title of the period summary window>"
#     fermer "<title of the period summary window>"
#   }
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)

ETAPES=(configuration sessions abonne avertissement interruption poste principale attention
        bilan fichier consultation impression apropos erreur)

if [ -z "${TAVELIS_CAPTURES_XVFB:-}" ]; then
  bash "$racine/scripts/deps.sh" xdotool faketime openbox sqlite3 wmctrl imagemagick
  programme=${1:-}
  if [ -z "$programme" ]; then
    build="$racine/build-captures"
    lanceur=()
    command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=OFF "${lanceur[@]}"
    cmake --build "$build" -j"$(nproc)" --target tavelis
    programme="$build/src/tavelis"
  fi
  programme=$(realpath "$programme")
  export TAVELIS_CAPTURES_XVFB=1
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$programme"
fi

# ---- inside Xvfb -----------------------------------------------------------
programme=$1
sortie="$racine/docs/captures"
mkdir -p "$sortie"
# A home folder of its own; the program starts as the menu's launcher starts
# it, in ~/Tavelis.
temp=$(mktemp -d "${TMPDIR:-/tmp}/tavelis-captures.XXXXXX")
maison=$temp/cafe
dossier=$maison/Tavelis
mkdir -p "$dossier"
pids=()
finir() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$temp"
}
trap finir EXIT
export LC_ALL=C.UTF-8 HOME=$maison
# The café's day: its day file is named after it.
JOUR="2024-03-05"
FICHIER_JOUR="Bil-5-3-2024.txt"

# The café: its prices, and a few subscribers in the register's own table.
printf '60\r\n50\r\n40\r\n' >"$dossier/Prix"
sqlite3 "$dossier/DBDEMOS.sqlite" <<'SQL'
CREATE TABLE "baseGestAbonnes" ("Code" INTEGER, "Nom" TEXT, "Prénom" TEXT, "Temps loué" TEXT,
  "Somme versée (DA)" REAL, "Temps consommé" TEXT, "Somme consommée (DA)" REAL, "Temps restant" TEXT,
  "Somme restante (DA)" REAL);
INSERT INTO "baseGestAbonnes" VALUES
  (1, 'Benali', 'Karim', '10:00:00', 500, '03:30:00', 175, '06:30:00', 325),
  (2, 'Haddad', 'Samia', '05:00:00', 250, '04:45:00', 237.5, '00:15:00', 12.5),
  (3, 'Mansouri', 'Yacine', '20:00:00', 1000, '07:10:00', 358.33, '12:50:00', 641.67),
  (4, 'Ouali', 'Nadia', '02:00:00', 100, '00:00:00', 0, '02:00:00', 100);
SQL

openbox >"$maison/openbox.log" 2>&1 &
pids+=($!)
sleep 1
(cd / && FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME="@$JOUR 09:00:00 x60" \
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 exec "$programme" --dossier-utilisateur) \
  >"$maison/tavelis.log" 2>&1 &
pids+=($!)

# The visible window whose title is exactly $1 (waits for it).
fenetre() {
  local id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | tail -1) \
    || { echo "captures: no window \"$1\"" >&2; cat "$maison/tavelis.log" >&2; exit 1; }
  echo "$id"
}
# Clicks at (x, y) in the client area of the window titled $1, where the
# program puts its control (the coordinates of the code).
cliquer() {
  local id
  id=$(fenetre "$1")
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool mousemove --window "$id" "$2" "$3" click 1
  sleep 0.4
}
touche() { xdotool key "$@"; sleep 0.4; }
ecrire() { xdotool type --delay 30 "$1"; sleep 0.3; }
fermer() { wmctrl -i -c "$(fenetre "$1")"; sleep 0.4; }
attendre() { sleep "$1"; } # seconds, each one a minute of the café
capturer() {
  local id
  id=$(fenetre "$2")
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowraise "$id"
  sleep 0.8
  import -window "$id" -frame "$sortie/$1.png"
  echo "captures: $1.png ($2)"
}

PRINCIPALE="Gestion des postes de travail"
POSTE="Poste de travail:" # posts 1 and 3 to 18; post 2 has no colon
# "Poste n" on the main window.
ouvrir_poste() {
  local c=$((($1 - 1) % 6)) r=$((($1 - 1) / 6))
  cliquer "$PRINCIPALE" $((72 + 88 * c)) $((112 + 88 * r))
}
REINIT=(60 84)
COMPT=(60 156)

etape_configuration() {
  cliquer "$PRINCIPALE" 72 341 # &Configuration
  capturer configuration "Configuration:"
  cliquer "Configuration:" 152 260 # Annuler
}

# Sessions on posts 1, 3, 4, 9 and 14; post 4 for a privileged user.
etape_sessions() {
  for n in 1 4 9 14; do
    ouvrir_poste "$n"
    [ "$n" -eq 4 ] && cliquer "$POSTE" 262 230 # Privilégié
    cliquer "$POSTE" "${REINIT[@]}"
    fermer "$POSTE"
    attendre 3
  done
}

# Post 3 for a subscriber: "Abonné" asks for the code, then shows the register.
etape_abonne() {
  ouvrir_poste 3
  cliquer "$POSTE" "${REINIT[@]}"
  cliquer "$POSTE" 150 230 # Abonné
  capturer code-abonne "Recherche d'abonné:"
  touche BackSpace
  ecrire 2
  cliquer "Recherche d'abonné:" 125 124 # OK
  capturer abonnes "Gestion des abonnés:"
  fermer "Gestion des abonnés:"
  fermer "$POSTE"
}

# Starting a session on a busy post is refused.
etape_avertissement() {
  ouvrir_poste 1
  cliquer "$POSTE" "${REINIT[@]}"
  capturer avertissement "Avertissement"
  touche Return
  fermer "$POSTE"
}

# An outage of about eight minutes, confirmed: the busy posts lose it.
etape_interruption() {
  cliquer "$PRINCIPALE" 184 341 # &Déconnexion
  cliquer "Interruption de la connexion :" 76 68 # &Début d'interruption
  attendre 8
  cliquer "Interruption de la connexion :" 76 132 # &Fin d'interruption
  capturer interruption "Interruption de la connexion :"
  cliquer "Interruption de la connexion :" 181 244 # OK
  attendre 15
}

# Posts 1, 3 and 4 accounted; post 4's window stays for its picture.
etape_poste() {
  for n in 1 3 4; do
    ouvrir_poste "$n"
    cliquer "$POSTE" "${COMPT[@]}"
    if [ "$n" -eq 4 ]; then capturer poste "$POSTE"; fi
    fermer "$POSTE"
    attendre 4
  done
}

etape_principale() {
  capturer principale "$PRINCIPALE"
}

# "Quitter" while posts 9 and 14 are busy.
etape_attention() {
  cliquer "$PRINCIPALE" 520 341 # &Quitter
  capturer attention "Attention!"
  touche Return
}

etape_bilan() {
  cliquer "$PRINCIPALE" 296 341 # &Bilan journalier
  cliquer "Bilan journalier:" 27 339  # Tc
  cliquer "Bilan journalier:" 227 339 # Td
  cliquer "Bilan journalier:" 451 340 # R
  capturer bilan "Bilan journalier:"
}

# "Consultation" asks for a day file: today's.
etape_fichier() {
  cliquer "Bilan journalier:" 229 380 # &Consultation
  capturer fichier "Boîte de dialogue des fichiers à consulter:"
}

etape_consultation() {
  ecrire "$FICHIER_JOUR"
  touche Return
  capturer consultation "Consultation de bilan journalier:"
}

etape_impression() {
  cliquer "Consultation de bilan journalier:" 237 380 # &Impression
  local titre
  titre=$(xdotool getactivewindow getwindowname)
  capturer impression "$titre"
  touche Escape
  fermer "Consultation de bilan journalier:"
  fermer "Bilan journalier:"
}

etape_apropos() {
  cliquer "$PRINCIPALE" 586 353 # ?
  capturer apropos "A propos"
  cliquer "A propos" 148 190 # OK
}

# Post 9 accounted while "Prix" is missing.
etape_erreur() {
  mv "$dossier/Prix" "$dossier/Prix.cache"
  ouvrir_poste 9
  cliquer "$POSTE" "${COMPT[@]}"
  capturer erreur "Tavelis"
  touche Return
  mv "$dossier/Prix.cache" "$dossier/Prix"
  fermer "$POSTE"
}

fenetre "$PRINCIPALE" >/dev/null
sleep 1
for etape in "${ETAPES[@]}"; do
  "etape_$etape"
done
echo "captures: ${#ETAPES[@]} steps, pictures in $sortie"
