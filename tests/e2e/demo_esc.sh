#!/usr/bin/env bash
# Starts the real reader on the demo issue in its own X server, checks that
# the navigation screen shows the issue, answers Esc's question with Yes and
# expects the reader to end cleanly.
set -u
reader=$1
issue=$2
work=$(mktemp -d)
trap 'kill "$pid" "$xpid" 2>/dev/null; rm -rf "$work"' EXIT

for n in $(seq 90 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../lsan.supp}
export XDG_CONFIG_HOME=$work/config

"$reader" --issue "$issue" /develope >"$work/reader.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; cat "$work/reader.log"; exit 1; }

title=""
for _ in $(seq 100); do
  title=$(xdotool search --name "ukázkové" getwindowname 2>/dev/null | head -n1)
  case "$title" in *ukázkové*) break ;; esac
  sleep 0.2
done
case "$title" in *ukázkové*) ;; *) fail "no main window with the issue's title (got '$title')" ;; esac
sleep 1

# Left of the article panel the scaled background picture shows, not black.
centre=0
for _ in $(seq 40); do
  import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
  centre=$(convert "$work/shot.png" -crop 1x1+128+384 -format '%[fx:int(255*(r+g+b))]' info:)
  [ "${centre:-0}" -gt 0 ] && break
  sleep 0.25
done
[ "${centre:-0}" -gt 0 ] || fail "the navigation screen is black"

for _ in $(seq 20); do
  xdotool key Escape
  sleep 0.5
  xdotool search --name "Ukončení diskmagu" >/dev/null 2>&1 && break
done
xdotool search --name "Ukončení diskmagu" >/dev/null 2>&1 || fail "Esc asked nothing"
xdotool key Return

for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the reader did not end after Yes"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
echo "reader ended through Esc"
