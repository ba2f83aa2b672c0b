#!/usr/bin/env bash
# Starts the real reader on the demo issue in its own X server, checks that
# the navigation screen shows the issue, answers Esc's question with Yes and
# expects the reader to end cleanly.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x
start_reader "$reader" "$issue"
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

expect_clean_end "Yes to the question"
echo "reader ended through Esc"
