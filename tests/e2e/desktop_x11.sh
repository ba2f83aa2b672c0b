#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on an X server of 1920x1080, under the window manager openbox
# ("openbox") or with none ("bare"), driven through xdotool.
reader=$1
issue=$2
mode=$3
. "$(dirname "$0")/desktop_lib.sh"

SCREEN=1920x1080 start_x
if [ "$mode" = openbox ]; then
  helper openbox --sm-disable
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

press() { xdotool key "$@"; }
type_text() { xdotool type --delay 50 "$1"; }
click_scene() { xdotool mousemove "$(screen_x "$1")" "$(screen_y "$2")" click 1; }
focused() { xdotool getwindowfocus getwindowname 2>/dev/null; }
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
main_window() { xdotool search --onlyvisible --name "$main_title" 2>/dev/null | head -1; }
main_full_screen() {
  local w
  w=$(main_window)
  [ -n "$w" ] || return 1
  if [ "$mode" = openbox ]; then
    xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
  else
    # Without a window manager full screen is the screen's geometry.
    xwininfo -id "$w" | grep -q -- '-geometry 1920x1080+0+0'
  fi
}
describe_desktop() {
  echo "the keyboard is with: $(focused)"
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "on screen: $(xdotool getwindowname "$w")"
  done
}
screenshot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"; }

every_window "$reader" "$issue"
echo "every window of the reader answers on X ($mode)"
