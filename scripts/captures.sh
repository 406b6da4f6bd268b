#!/usr/bin/env bash
# Screenshots of the real windows for docs/guide.md, taken under Xvfb:
#   bash scripts/captures.sh [PROGRAM]     (default: a Release build in build-captures)
# The real program runs in a temporary folder (a "Prix" file, a few
# subscribers), under a window manager for the title bars, with its clock set
# to 5 March 2024 and running sixty times faster (faketime): one second of the
# tour is one minute of the café. xdotool clicks the buttons as an operator
# would, and each window is written to docs/captures/<name>.png.
# The three days before are already in the folder, as day files written by
# an earlier run, so that the period summary has a month to show.
#
# Adding a window: write a function etape_<name> that brings the window up
# (cliquer, fenetre), calls capturer <name> "<window title>" and puts things
# back as they were; then add <name> to ETAPES, in the order of the tour, and
# show docs/captures/<name>.png in docs/guide.md.
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)

ETAPES=(configuration reglages sessions abonne avertissement interruption poste principale bulle tableau attention
        bilan periode cloture fichier consultation impression apropos erreur reprise double)

if [ -z "${TAVELIS_CAPTURES_XVFB:-}" ]; then
  bash "$racine/scripts/deps.sh" xdotool faketime openbox sqlite3 wmctrl imagemagick locales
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
# A short name: the dialogs show the folder's path.
temp=$(mktemp -d "${TMPDIR:-/tmp}/tv.XXXXXX")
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
# The café's desktop speaks French: Qt's dialogs show sizes, file types and
# dates in French, and amounts take a decimal comma. The locale is compiled
# here, for this tour only, when the system has not generated it.
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf-\?8'; then
  mkdir -p "$temp/locales"
  localedef -i fr_FR -f UTF-8 "$temp/locales/fr_FR.UTF-8" 2>/dev/null || true
  export LOCPATH=$temp/locales
fi
if LC_ALL=fr_FR.UTF-8 locale 2>&1 | grep -q 'Cannot set'; then
  echo "captures: no French locale, the dialogs will speak the C locale" >&2
  SEPARATEUR=.
else
  export LC_ALL=fr_FR.UTF-8
  SEPARATEUR=,
fi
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

# A day file of an earlier run: $1 its date (d-m-yyyy), $2 and $3 the
# connection and outage totals in seconds, then one session a word:
# post,start,end,profile (profile S, A or P, priced as "Prix" says).
# Written as the balance window writes it: Windows-1252, CR LF.
jour_passe() {
  local date=$1 connexion=$2 deconnexion=$3
  shift 3
  printf '%s\n' "$@" | LC_ALL=C awk -F, -v connexion="$connexion" -v deconnexion="$deconnexion" -v sep="$SEPARATEUR" '
    function secondes(t,  p) { split(t, p, ":"); return p[1] * 3600 + p[2] * 60 + p[3] }
    function heure(t,  p) { split(t, p, ":"); return "  " p[1] + 0 "  h " p[2] + 0 "  mn " p[3] + 0 "  s" }
    BEGIN { prix["S"] = 60; prix["A"] = 50; prix["P"] = 40
            nom["S"] = "Simple"; nom["A"] = "Abonné"; nom["P"] = "Privilégié" }
    {
      duree = secondes($3) - secondes($2)
      centimes = int((prix[$4] * duree * 2 + 36) / 72) # halves away from zero
      total += centimes
      cellules = cellules sprintf("         %d\n%s\n%s\n               %d\n      %s\n          %d%s%02d\n",
                                  $1, heure($2), heure($3), int(duree / 60 + 0.5), nom[$4],
                                  int(centimes / 100), sep, centimes % 100)
    }
    END {
      split(sprintf("%.14e", total / 100), r, "e")
      printf "%d\n6\n%d\n%d\n %sE%s%04d\n%s", NR + 1, connexion, deconnexion, r[1],
             r[2] < 0 ? "-" : "+", r[2] < 0 ? -r[2] : r[2], cellules
    }' | iconv -f UTF-8 -t CP1252 | sed 's/$/\r/' >"$dossier/Bil-$date.txt"
  # Written that evening, as the file dialog shows.
  touch -d "$(echo "$date" | awk -F- '{ printf "%04d-%02d-%02d 21:05", $3, $2, $1 }')" "$dossier/Bil-$date.txt"
}
jour_passe 2-3-2024 39600 0 1,09:10:00,10:25:20,S 4,09:30:00,11:02:10,A 7,10:05:00,10:48:40,S \
  2,11:20:00,12:55:10,S 9,14:00:00,16:30:20,P 12,14:45:00,15:20:10,S 3,16:10:00,17:40:20,S \
  15,17:30:00,19:05:40,A 1,18:00:00,19:35:10,S 6,19:10:00,20:20:20,S
jour_passe 3-3-2024 36000 1260 2,10:00:00,11:10:20,S 5,10:30:00,11:05:10,S 8,13:15:00,15:40:40,A \
  11,14:00:00,15:30:20,S 3,16:00:00,18:10:10,S 14,17:20:00,19:00:20,P 1,19:00:00,20:05:40,S
jour_passe 4-3-2024 41400 0 3,09:05:00,10:20:40,S 6,09:40:00,10:10:20,S 1,10:30:00,12:15:10,A \
  10,11:00:00,11:45:20,S 2,13:10:00,14:50:40,S 17,14:00:00,16:20:10,P 5,15:30:00,16:05:20,S \
  9,16:00:00,18:30:40,S 4,17:10:00,18:40:10,A 12,18:00:00,19:20:20,S 8,19:30:00,20:40:10,S

openbox >"$maison/openbox.log" 2>&1 &
pids+=($!)
sleep 1
# Starts the program as the menu's launcher does, its clock at the café's
# time $1 ("2024-03-05 09:00:00") and running sixty times faster; its
# process in $lance.
lancer() {
  (cd / && FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME="@$1 x60" \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 exec "$programme" --dossier-utilisateur) \
    >>"$maison/tavelis.log" 2>&1 &
  lance=$!
  pids+=("$lance")
}
lancer "$JOUR 09:00:00"
tavelis=$lance
debut_reel=$(date +%s)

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
# The café's clock, in seconds since the epoch, and as lancer takes it.
heure_cafe() { echo $(($(date -d "$JOUR 09:00:00" +%s) + ($(date +%s) - debut_reel) * 60)); }
maintenant() { date -d "@$(heure_cafe)" '+%Y-%m-%d %H:%M:%S'; }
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

# The café's settings, from the configuration window.
etape_reglages() {
  cliquer "$PRINCIPALE" 72 341                 # &Configuration
  cliquer "Configuration:" 324 216             # Réglages…
  capturer reglages "Réglages"
  cliquer "Réglages" 136 204                   # Annuler
  cliquer "Configuration:" 152 260             # Annuler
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

# The tooltip of busy post 9's picture, with the window around it: the
# tooltip is a window of its own, so the screen is taken.
etape_bulle() {
  local id X Y WIDTH HEIGHT SCREEN
  id=$(fenetre "$PRINCIPALE")
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  xdotool mousemove --window "$id" 240 160 # post 9's picture
  sleep 0.3
  xdotool mousemove --window "$id" 248 168
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$id")"
  import -window root -crop "${WIDTH}x250+$X+$((Y + 50))" +repage "$sortie/bulle.png"
  echo "captures: bulle.png (tooltip of post 9)"
  xdotool mousemove 1000 740
  sleep 0.5
}

# "Quitter" while posts 9 and 14 are busy.
etape_tableau() {
  cliquer "$PRINCIPALE" 68 24 # Tableau
  attendre 2
  capturer tableau "Tableau des postes"
  fermer "Tableau des postes"
}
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

# The period summary opens on this month: the three earlier days and today.
etape_periode() {
  cliquer "Bilan journalier:" 476 380 # Bilan de la &période
  capturer periode "Bilan de la période"
  fermer "Bilan de la période"
}

# The cash close, from the balance window: the cash counted and the
# operator's name typed, the difference shown; nothing is closed.
etape_cloture() {
  cliquer "Bilan journalier:" 578 380 # Clô&ture
  cliquer "Clôture de caisse" 382 222 # Espèces comptées
  ecrire "1 000"
  cliquer "Clôture de caisse" 382 286 # Opérateur
  ecrire "Karim"
  capturer cloture "Clôture de caisse"
  cliquer "Clôture de caisse" 421 392 # OK
}

# "Consultation" asks for a day file: today's.
etape_fichier() {
  # The file dialog shows when each file was written: the program's clock
  # runs faster than the disk's.
  touch -d "@$(heure_cafe)" "$dossier/$FICHIER_JOUR"
  cliquer "Bilan journalier:" 229 380 # &Consultation
  # Wider, and the columns fitted to their texts by a double click on the
  # edges of their titles, the last one first.
  local id x
  id=$(fenetre "Boîte de dialogue des fichiers à consulter:")
  xdotool windowsize "$id" 760 440
  sleep 0.5
  for x in 499 409 356; do
    xdotool mousemove --window "$id" "$x" 50 click --repeat 2 --delay 60 1
    sleep 0.3
  done
  xdotool mousemove --window "$id" 300 300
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

# A power cut while posts 9 and 14 are busy: the program stops dead, then
# starts again and takes the day back from its journal.
etape_reprise() {
  kill -KILL "$tavelis"
  wait "$tavelis" 2>/dev/null || true
  sleep 1
  lancer "$(maintenant)"
  tavelis=$lance
  capturer reprise "Tavelis"
  touche Return
  fenetre "$PRINCIPALE" >/dev/null
}

# A second copy started in the same folder is refused, and ends.
etape_double() {
  lancer "$(maintenant)"
  capturer double "Tavelis"
  touche Return
  wait "$lance" 2>/dev/null || true
}

fenetre "$PRINCIPALE" >/dev/null
sleep 1
for etape in "${ETAPES[@]}"; do
  "etape_$etape"
done
echo "captures: ${#ETAPES[@]} steps, pictures in $sortie"
