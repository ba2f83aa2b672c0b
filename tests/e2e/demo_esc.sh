#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Starts the real reader on the demo issue in its own X server and checks how
# it ends: a second reader is refused while it runs, SIGTERM ends it even
# with a question open, and Esc answered with Yes ends it cleanly. Without a
# sound device the reader asks: Storno ends it, OK by the keyboard starts it
# without sound. A folder without an issue is refused with a message before
# anything starts.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x

# No issue: a message box, then exit status 1.
"$reader" --issue "$work/nowhere" /develope >"$work/reader.log" 2>&1 &
pid=$!
wait_window "Chyba" "a missing issue showed no message"
xdotool key Return
expect_end "the missing issue's message" 1
grep -q "není číslo diskmagu (složka neexistuje)" "$work/reader.log" ||
  fail "stderr does not say what is missing"

# No sound device: the reader asks, and Storno ends it before it starts.
SDL_AUDIODRIVER=no-such-driver "$reader" --issue "$issue" /develope >"$work/reader.log" 2>&1 &
pid=$!
wait_window "Nemožná inicializace zvukového systému" "no question without a sound device"
click_storno() {
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool search --name "$1" getwindowgeometry --shell %1)"
  xdotool mousemove $((X + WIDTH * 90 / 100)) $((Y + HEIGHT * 87 / 100)) click 1
}
click_storno "Nemožná inicializace zvukového systému"
expect_end "Storno in the sound question" 1

# OK by the keyboard in the same question: the reader starts without sound
# (the Enter's release once reached the splash while it was being destroyed).
SDL_AUDIODRIVER=no-such-driver "$reader" --issue "$issue" /develope >"$work/reader.log" 2>&1 &
pid=$!
wait_window "Nemožná inicializace zvukového systému" "no question without a sound device"
xdotool key Return
wait_window "Vellora Multimedia Player" "no intro after OK in the sound question"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the reader ended after OK in the sound question"
kill -TERM "$pid"
expect_clean_end "SIGTERM after a start without sound"

start_reader "$reader" "$issue"

issue_on_screen

# A second reader says so and ends, leaving the first one running.
first=$pid
"$reader" --issue "$issue" /develope >"$work/second.log" 2>&1 &
pid=$!
wait_window "Vellora engine" "the second reader showed no message"
# The first reader holds the keyboard: the box's OK is clicked.
click_ok "Vellora engine"
expect_end "the second reader's message" 1
pid=$first
kill -0 "$pid" 2>/dev/null || fail "the second reader ended the first"

# SIGTERM with Esc's question open: the question goes and the reader ends.
ask_to_end
kill -TERM "$pid"
expect_clean_end "SIGTERM with a question open"

# Esc answered with Yes.
start_reader "$reader" "$issue"
ask_to_end
xdotool key Return
expect_clean_end "Yes to the question"
echo "reader ends as it should"
