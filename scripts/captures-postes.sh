#!/usr/bin/env bash
# Screenshots of a workstation beside the counter, for the guide's section
# "Relier les postes", taken under two Xvfb displays:
#   bash scripts/captures-postes.sh [BUILD]   (default: a Release build in build-captures)
# The counter (tavelis) runs on one display with a fresh working folder (a
# "Prix" file), a workstation's agent (tavelis-poste, post 4) on the other;
# they meet on 127.0.0.1. Pictures, into docs/captures/:
#   appariement-comptoir.png  the counter's pairing question, its code
#   appariement-poste.png     the workstation's screen with the same code
#   verrou.png                the workstation locked, once paired
#   session.png               the workstation during a session, its bar in a corner
#   injoignable.png           the bar when the counter has stopped answering
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
bash "$racine/scripts/deps.sh" xdotool openbox wmctrl imagemagick locales faketime
build=${1:-}
if [ -z "$build" ]; then
  build="$racine/build-captures"
  lanceur=()
  command -v ccache >/dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$racine" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVELIS_TESTS=OFF -DTAVELIS_BENCH=OFF "${lanceur[@]}"
  cmake --build "$build" -j"$(nproc)" --target tavelis tavelis-poste
fi
build=$(realpath "$build")
comptoir_programme=$build/src/tavelis
poste_programme=$build/src/tavelis-poste
sortie="$racine/docs/captures"
mkdir -p "$sortie"

temp=$(mktemp -d "${TMPDIR:-/tmp}/tvp.XXXXXX")
pids=()
finir() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$temp"
}
trap finir EXIT
export LC_ALL=C.UTF-8
# Amounts in French, as in the guide's other pictures (see captures.sh).
if ! locale -a 2>/dev/null | grep -qix 'fr_FR.utf-\?8'; then
  mkdir -p "$temp/locales"
  localedef -i fr_FR -f UTF-8 "$temp/locales/fr_FR.UTF-8" 2>/dev/null || true
  export LOCPATH=$temp/locales
fi
LC_ALL=fr_FR.UTF-8 locale 2>&1 | grep -q 'Cannot set' || export LC_ALL=fr_FR.UTF-8

# Two free display numbers and a free port.
libre() { local n=$1; while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done; echo "$n"; }
ecran_comptoir=:$(libre 94)
Xvfb "$ecran_comptoir" -screen 0 1024x768x24 -nolisten tcp >"$temp/xvfb1.log" 2>&1 &
pids+=($!)
sleep 0.5
ecran_poste=:$(libre $((${ecran_comptoir#:} + 1)))
Xvfb "$ecran_poste" -screen 0 1024x768x24 -nolisten tcp >"$temp/xvfb2.log" 2>&1 &
pids+=($!)
port=$((30000 + RANDOM % 20000))
while ss -ltn | grep -q ":$port "; do port=$((port + 1)); done
for ecran in "$ecran_comptoir" "$ecran_poste"; do
  for _ in $(seq 1 50); do DISPLAY=$ecran xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$ecran openbox >"$temp/openbox${ecran#:}.log" 2>&1 &
  pids+=($!)
done
sleep 1

# The visible window titled exactly $2 on display $1 (waits for it).
fenetre() {
  local id
  id=$(DISPLAY=$1 timeout 30 xdotool search --sync --onlyvisible --name "^$2\$" | tail -1) ||
    { echo "captures: no window \"$2\" on $1" >&2; cat "$temp"/*.log >&2; exit 1; }
  echo "$id"
}
cliquer() { # display, title, x, y
  local id
  id=$(fenetre "$1" "$2")
  DISPLAY=$1 xdotool windowactivate --sync "$id" 2>/dev/null || true
  DISPLAY=$1 xdotool mousemove --window "$id" "$3" "$4" click 1
  sleep 0.5
}
# A window with its frame, or a whole display.
capturer_fenetre() { # name, display, title
  local id
  id=$(fenetre "$2" "$3")
  DISPLAY=$2 xdotool windowactivate --sync "$id" 2>/dev/null || DISPLAY=$2 xdotool windowraise "$id"
  sleep 0.8
  DISPLAY=$2 import -window "$id" -frame "$sortie/$1.png"
  echo "captures: $1.png ($3)"
}
capturer_ecran() { # name, display
  sleep 0.8
  DISPLAY=$2 import -window root "$sortie/$1.png"
  echo "captures: $1.png (the workstation's screen)"
}

# The workstation's desktop, under the lock.
DISPLAY=$ecran_poste display -window root -size 1024x768 gradient:'#5b8cc0-#1d3557' 2>/dev/null || true

# The counter, as at the café: a working folder with its prices. Its clock
# runs 65 minutes late, so that the session it starts has lasted an hour and
# five minutes on the workstation's clock.
dossier=$temp/comptoir
mkdir -p "$dossier"
printf '60\r\n50\r\n40\r\n' >"$dossier/Prix"
(cd / && DISPLAY=$ecran_comptoir HOME=$temp FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME="-65m" \
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
  exec "$comptoir_programme" --dossier "$dossier" --port "$port") >"$temp/tavelis.log" 2>&1 &
tavelis=$!
pids+=("$tavelis")
PRINCIPALE="Gestion des postes de travail"
fenetre "$ecran_comptoir" "$PRINCIPALE" >/dev/null

# Post 4, never paired: it shows a code, the counter asks.
(cd / && DISPLAY=$ecran_poste HOME=$temp exec "$poste_programme" --comptoir "127.0.0.1:$port" --poste 4 \
  --dossier "$temp/poste4") >"$temp/tavelis-poste.log" 2>&1 &
pids+=($!)
fenetre "$ecran_poste" "Tavelis — poste 4" >/dev/null
capturer_fenetre appariement-comptoir "$ecran_comptoir" "Tavelis"
capturer_ecran appariement-poste "$ecran_poste"
# "Relier" is the default button.
DISPLAY=$ecran_comptoir xdotool windowactivate --sync "$(fenetre "$ecran_comptoir" "Tavelis")" key Return
sleep 2
capturer_ecran verrou "$ecran_poste"

# A session on post 4 ("Poste 4", then "Réinitialiser").
cliquer "$ecran_comptoir" "$PRINCIPALE" $((72 + 88 * 3)) 112
cliquer "$ecran_comptoir" "Poste de travail:" 60 84
fenetre "$ecran_poste" "Tavelis — poste 4 — session" >/dev/null
sleep 2
capturer_ecran session "$ecran_poste"

# The counter stops: the workstation keeps its session and says so.
kill -KILL "$tavelis"
wait "$tavelis" 2>/dev/null || true
sleep 6
capturer_ecran injoignable "$ecran_poste"
echo "captures: pictures in $sortie"
