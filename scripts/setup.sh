#!/usr/bin/env bash
# Installs what building and testing need on Debian/Ubuntu; quiet and quick when all is there.
# Runs as root, or as a user with sudo.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  g++ cmake libgtest-dev clang
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  xvfb xauth x11-utils xdotool imagemagick
  # Wine's own faces (Tahoma for "MS Shell Dlg", "MS Sans Serif", Marlett for the
  # check marks and window buttons, System, Courier), and faces with the widths of
  # Windows' Courier New, Arial and Times New Roman (mapped by scripts/wineprefix.sh).
  fonts-wine fonts-liberation
  cups printer-driver-cups-pdf libcups2:i386 poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
# env: sudo does not pass the caller's environment on.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
