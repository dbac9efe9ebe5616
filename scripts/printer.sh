#!/usr/bin/env bash
# Makes sure the CUPS scheduler runs with a PDF queue "PDF" as the default printer,
# so that Wine's printing reaches real pages. Idempotent; prints the folder where
# the printed PDFs land.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  $SUDO cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
fi

PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if ! lpstat -v PDF >/dev/null 2>&1; then
  $SUDO lpadmin -p PDF -v cups-pdf:/ -E -P "$PPD" 2>&1 | { grep -v "deprecated" >&2 || true; }
fi
if ! lpstat -d 2>/dev/null | grep -q ": PDF$"; then
  $SUDO lpadmin -d PDF
fi
# A queue left stopped or rejecting by an earlier failure would swallow jobs.
$SUDO cupsenable PDF >/dev/null 2>&1 || true
$SUDO cupsaccept PDF >/dev/null 2>&1 || true

# cups-pdf writes into "Out" of its configuration, ${HOME} being the job owner's home.
out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-'${HOME}/PDF'}
home=$(getent passwd "$(id -un)" | cut -d: -f6)
echo "${out//\$\{HOME\}/$home}"
