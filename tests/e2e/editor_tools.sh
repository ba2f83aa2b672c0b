#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The editors' whole-issue tools as editors run them: --check on the demo in
# both forms and on broken packs, the exit codes, --export-site and its
# refusal of a folder in use, and the exported site read in a real headless
# chromium (a rubric, an article link, back, a picture show).
#   editor_tools.sh READER DEMO_DIR ISSUE_DIR
set -u
reader=$1 demo=$2 issue=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/settings.sh"
own_settings "$work"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../lsan.supp}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect() { # what, expected status, command...
  local what=$1 want=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$what: exit $got, wanted $want"; cat "$work/out" "$work/err"; }
}
says() { # what, file, text
  grep -qF -- "$3" "$2" || { fail "$1: no \"$3\" in:"; cat "$2"; }
}

expect "the unpacked demo is clean" 0 "$reader" --check --issue "$demo" /develope
says "the unpacked demo is clean" "$work/out" "0 problems in 0 files"
expect "the shipped demo is clean" 0 "$reader" --check --strict --issue "$issue"
expect "no issue there" 2 "$reader" --check --issue "$work/nothing"
# The page tools read a shipped issue as --check does, and name what a
# development folder given without /develope lacks.
expect "a page of the shipped demo" 0 "$reader" --render uvod.txt --issue "$issue" --out "$work/uvod.png"
[ "$(identify -format '%w' "$work/uvod.png" 2>/dev/null)" = 577 ] || fail "no page of the shipped demo"
expect "page info of the shipped demo" 0 "$reader" --page-info uvod.txt --issue "$issue"
says "page info of the shipped demo" "$work/out" '"error": null'
expect "the data folder without /develope" 2 "$reader" --page-info uvod.txt --issue "$demo"
says "the data folder without /develope" "$work/err" "a folder of issue data is read with /develope"
expect "an unknown option" 2 "$reader" --check --bogus

mkdir -p "$work/broken/RARs"
head -c 5000 /dev/urandom >"$work/broken/Engine.pak"
expect "a pack that is no RAR" 1 "$reader" --check --issue "$work/broken"
says "a pack that is no RAR" "$work/out" "ERROR Engine.pak:0: the data pack cannot be opened"
VELLORA_PACKPASSWORD=wrong expect "a wrong pack password" 1 "$reader" --check --issue "$issue"
says "a wrong pack password" "$work/out" "the pack password does not open entry"

site=$work/site
expect "export" 0 "$reader" --export-site "$site" --issue "$issue"
expect "export into a folder in use" 2 "$reader" --export-site "$site" --issue "$issue"
says "export into a folder in use" "$work/err" "is not empty; --force writes into it"
expect "export with --force" 0 "$reader" --export-site "$site" --force --issue "$issue"
for f in index.html style.css screen/screen.png articles/uvod.html articles/uvod.png \
  files/Videos/ukazka.avi files/RARs/hra.rar; do
  [ -s "$site/$f" ] || fail "the site has no $f"
done

if ! node "$here/../browser/follow-site.mjs" "$site" >"$work/out" 2>&1; then
  fail "the site in chromium"
  cat "$work/out"
fi

[ "$failures" -eq 0 ] && echo "editor tools: all passed"
exit $((failures > 0))
