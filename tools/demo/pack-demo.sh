#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Packs the demo issue as editors ship an issue: the data folders in the
# password-protected Engine.pak, and RARs/ beside it. Also gives the demo
# its installable archive, whose comment names the program to run.
#   pack-demo.sh DEMO_DIR ISSUE_DIR PASSWORD
set -euo pipefail
src=$1 out=$2 password=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/hra" "$src/RARs" "$out/RARs"
printf '#!/bin/sh\necho "Hra z ukázkového čísla Vellora"\n' >"$work/hra/spust.sh"
chmod +x "$work/hra/spust.sh"
printf 'Návod ke hře: spusťte spust.sh.\r\n' >"$work/hra/navod.txt"
printf 'run=[spust.sh]\r\nUkázková hra k instalaci\r\n' >"$work/komentar.txt"
rm -f "$src/RARs/hra.rar"
(cd "$work/hra" && rar a -idq -z"$work/komentar.txt" "$src/RARs/hra.rar" spust.sh navod.txt)
cp "$src/RARs/hra.rar" "$out/RARs/hra.rar"
cp "$src/obsah.txt" "$out/obsah.txt"

# Every file of the pack is encrypted with the pack password: the reader
# takes a file that is not as one put in by hand.
rm -f "$out/Engine.pak"
(cd "$src" && rar a -r -idq -p"$password" "$out/Engine.pak" Sys Texts Pictures Sounds Videos)
