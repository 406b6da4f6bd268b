#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need (as root),
# and any further packages named as arguments.
set -euo pipefail
paquets=(cmake g++ make qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-svg-dev qt6-charts-dev
         qt6-translations-l10n libgl-dev fonts-liberation xvfb xauth util-linux dpkg-dev desktop-file-utils
         pandoc lintian libssl-dev "$@")
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_ apt-get update
  $sudo_ apt-get install -y "${manquants[@]}"
fi
