#!/bin/bash
# Makes sure the given UTF-8 locales exist (once per machine), e.g.
#   scripts/locales.sh en_US ja_JP
# The tests, the demo and the benchmark run Wine under them.
set -euo pipefail
missing=()
for l in "$@"; do
  locale -a 2>/dev/null | grep -qix "${l}.utf-\?8" || missing+=("$l")
done
((${#missing[@]})) || exit 0
sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq locales >/dev/null
fi
for l in "${missing[@]}"; do
  grep -q "^${l}.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null ||
    echo "${l}.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
done
$sudo locale-gen >/dev/null
