#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The editors' page tools on a small issue: exit codes, the PNG's size, the
# JSON line, and hostile articles that must lay out or stop, never crash.
set -u
reader=$1
issue=$(mktemp -d)
trap 'rm -rf "$issue"' EXIT
. "$(dirname "$0")/settings.sh"
own_settings "$issue"
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../lsan.supp}
mkdir -p "$issue/Sys" "$issue/Texts"
printf '[Items]\r\nTextArea=10,10,400,300\r\n' >"$issue/Sys/Engine.ini"
printf '#FONT Verdana,20,X--,clYellow\r\nHello\r\n' >"$issue/Texts/ok.txt"
printf 'drawn\r\n#TXTLIMIT 20,x\r\nnever\r\n' >"$issue/Texts/bad.txt"
printf '#FONT Arial,big\r\nnever\r\n' >"$issue/Texts/unmeasured.txt"
head -c 200000 /dev/urandom >"$issue/Texts/garbage.txt"
yes 'a line of text' | head -n 100000 | sed 's/$/\r/' >"$issue/Texts/long.txt"
head -c 1048576 /dev/zero | tr '\0' 'w' >"$issue/Texts/wide.txt"

failures=0
check() { # what, expected status, command...
  local what=$1 want=$2
  shift 2
  "$@" >"$issue/out" 2>"$issue/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $what: exit $got, wanted $want"; cat "$issue/err"; failures=$((failures + 1))
  fi
}

check "render" 0 "$reader" --render ok.txt --issue "$issue" --out "$issue/ok.png" /develope
size=$(identify -format '%w %h' "$issue/ok.png" 2>/dev/null)
[ "$size" = "400 300" ] || { echo "FAIL: page is '$size', wanted '400 300'"; failures=$((failures + 1)); }

check "page info" 0 "$reader" --page-info ok.txt --issue "$issue" /develope
grep -qx '{"width": 400, "height": 300, "lines": 2, "links": \[\], "error": null}' "$issue/out" ||
  { echo "FAIL: page info: $(cat "$issue/out")"; failures=$((failures + 1)); }

check "layout error" 1 "$reader" --render bad.txt --issue "$issue" --out "$issue/bad.png" /develope
[ -s "$issue/bad.png" ] || { echo "FAIL: no partial page written"; failures=$((failures + 1)); }
check "layout error info" 1 "$reader" --page-info bad.txt --issue "$issue" /develope
grep -q '"error": {"line": 2, "command": "#TXTLIMIT", "text": ' "$issue/out" ||
  { echo "FAIL: error info: $(cat "$issue/out")"; failures=$((failures + 1)); }

# Stopped while measuring: a black page of the text area, not a 1x1 one.
rendered "stopped measuring" 1 unmeasured.txt "400 300"
check "stopped measuring info" 1 "$reader" --page-info unmeasured.txt --issue "$issue" /develope
grep -q '^{"width": 400, "height": 300,' "$issue/out" ||
  { echo "FAIL: unmeasured info: $(cat "$issue/out")"; failures=$((failures + 1)); }

check "missing article" 2 "$reader" --render none.txt --issue "$issue" --out "$issue/x.png" /develope
check "usage" 2 "$reader" --render ok.txt --issue "$issue" /develope
# Help and usage errors need no display.
check "help" 0 env -u DISPLAY "$reader" --help
check "unknown option" 2 env -u DISPLAY "$reader" --bogus
# The reader itself without one says so in Czech and ends with 1; the
# editors' tools still work.
check "no display" 1 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$reader" --issue "$issue" /develope
grep -q "není k dispozici žádná obrazovka" "$issue/err" ||
  { echo "FAIL: no display: $(cat "$issue/err")"; failures=$((failures + 1)); }
# A display that is named but does not answer: the same, not Qt's abort.
check "a dead display" 1 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9999 "$reader" --issue "$issue" /develope
grep -q "obrazovka :9999 neodpovídá" "$issue/err" ||
  { echo "FAIL: a dead display: $(cat "$issue/err")"; failures=$((failures + 1)); }
check "render without a display" 0 env -u DISPLAY -u WAYLAND_DISPLAY "$reader" --render ok.txt --issue "$issue" --out "$issue/ok.png" /develope

for hostile in garbage long wide; do
  "$reader" --render "$hostile.txt" --issue "$issue" --out "$issue/$hostile.png" /develope >/dev/null 2>&1
  status=$?
  if [ "$status" -gt 1 ]; then
    echo "FAIL: $hostile.txt ended with $status"; failures=$((failures + 1))
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
