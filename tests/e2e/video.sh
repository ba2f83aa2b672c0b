#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Videos of the demo issue in the real reader (the sanitizer build under
# ctest): the video link plays its video to the end, again and again; a
# double-click plays it once and reports nothing; and the music comes back
# after each.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x
start_reader "$reader" "$issue"

click_at 100 361 # the links page
sleep 1
read -r vx vy < <(link_at odkazy.txt VIDEO)
title="Vellora Multimedia Player"
# Only the main window carries the issue's title: a box would be a second.
no_box() {
  [ "$(xdotool search --onlyvisible --name "ukázkové" 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "$1 showed a box"
}
play() { # what, clicks
  move "$vx" "$vy"
  xdotool click --repeat "$2" --delay 80 1
  wait_shown "$title" "$1 showed no video"
  for _ in $(seq 100); do shown "$title" || break; sleep 0.2; done
  shown "$title" && fail "$1 did not end with its video"
  no_box "$1"
}
play "the first video" 1
play "the second video" 1
play "a double-click on the video link" 2
sleep 1
no_box "the double-click"

# The music plays again after the videos.
for _ in $(seq 40); do
  [ "$(loudness)" -gt 100 ] && break
  sleep 0.25
done
[ "$(loudness)" -gt 100 ] || fail "no music in the mix after the videos"

xdotool key Escape
wait_shown "Ukončení diskmagu" "Esc asked nothing after the videos"
xdotool key Return
expect_clean_end "Yes to the question"
echo "videos play to their end, every time"
