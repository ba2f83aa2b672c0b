#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader's other windows on the demo issue, through real keys and clicks
# in a real X server: Esc closes each without asking to end the reader, an
# archive is unpacked into a folder typed into the archive dialog, and the
# boss word hides every window of the magazine and brings them back.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x

audio_cd

start_reader "$reader" "$issue"

# Esc in each window the navigation screen opens: item, window.
while read -r x y title; do
  click_at "$x" "$y"
  wait_shown "$title" "the item at $x,$y showed no $title"
  sleep 0.5
  xdotool key Escape
  wait_gone "$title" "Esc did not close $title"
  no_quit_question "Esc in $title"
done <<'TABLE'
40 410 Nastavení diskmagu
40 436 Vellora CD
40 384 Vellora Multimedia Player
TABLE

# The archive dialog, from the archive link of the links page.
click_at 100 361
sleep 1
read -r ax ay < <(link_at odkazy.txt ARCHIV)
click_at "$ax" "$ay"
wait_shown "Dekomprimace souboru" "the archive link showed no archive dialog"
sleep 0.5
xdotool key Escape
wait_gone "Dekomprimace souboru" "Esc did not close the archive dialog"
no_quit_question "Esc in the archive dialog"

click_at "$ax" "$ay"
wait_shown "Dekomprimace souboru" "the archive dialog did not open again"
sleep 0.5
xdotool key Tab Tab ctrl+a
xdotool type --delay 10 "$work/cil"
xdotool key Return # Dekomprimovat is the default button
wait_shown "Dekomprimátor" "the unpacking offered nothing at its end"
shown "Dekomprimování hra.rar" || fail "no progress window while the unpacking ends"
[ -f "$work/cil/spust.sh" ] && [ -f "$work/cil/navod.txt" ] || fail "the archive was not unpacked"
xdotool key Escape # No: nothing is run
wait_gone "Dekomprimátor" "Esc did not answer the run offer"
wait_gone "Dekomprimování hra.rar" "the progress window stayed"
no_quit_question "the archive's end"

# The boss word, typed on the navigation screen while the CD player is up,
# hides the magazine and its windows; Esc in the decoy brings them back.
click_at 40 436
wait_shown "Vellora CD" "the CD player did not open again"
click_at 400 30 # the navigation screen gets the keyboard back
sleep 0.5
xdotool type --delay 50 boss
wait_shown "Running..." "the boss word showed no decoy"
shown "Vellora CD" && fail "the CD player stayed on screen beside the decoy"
shown "ukázkové" && fail "the magazine stayed on screen beside the decoy"
xdotool key Escape
wait_gone "Running..." "Esc did not close the decoy"
wait_shown "Vellora CD" "the CD player did not come back with the magazine"
wait_shown "ukázkové" "the magazine did not come back"

click_at 40 566 # the exit item
expect_clean_end "the exit item"
echo "the reader's dialogs answer the keyboard"
