#!/bin/sh
# Installs the Debian packages that are missing: those of tools/packages.txt,
# or the ones named on the command line (the tools/test-*.sh scripts' own).
set -e
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 0 ]; then wanted="$*"; else wanted=$(grep -v '^#' "$here/packages.txt"); fi
missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
