#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader remembers where it stopped: an article scrolled down, ended
# with Esc and "Ano", is offered at the next start, and Return opens it at
# the same line, also from a copy of the issue in another folder. Any other
# key puts the offer away; bookmarks are set, listed, opened and removed; a
# damaged memory is set aside and the reader starts as ever.
#   reading_place.sh READER ISSUE_DIR
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x

# The text area of the 800x600 screen, on this screen.
text_area() { # name
  convert "$work/$1.png" -crop "$(at 600 470 | tr ' ' x)+$(at 196 88 | tr ' ' +)" +repage \
    "$work/$1-text.png"
}
same_text() { # name, name
  [ "$(compare -metric AE "$work/$1-text.png" "$work/$2-text.png" null: 2>&1)" = 0 ]
}
offered() { # name: the offer's light button over the black text area
  [ "$(convert "$work/$1.png" -crop "$(at 300 20 | tr ' ' x)+$(at 350 330 | tr ' ' +)" \
    -format '%[fx:round(100*mean)]' info:)" -gt 50 ]
}
end_reader() {
  xdotool key Escape
  wait_shown "Ukončení diskmagu" "Esc asked nothing"
  xdotool key Return
  expect_clean_end "Ano"
}

start_reader "$reader" "$issue" shipped
sleep 1
shot fresh
offered fresh && fail "an issue never read offered a place"
click_at 100 361 # the links page, longer than the text area
sleep 1
move 600 300
xdotool key Next Next Next
sleep 1
shot stopped
text_area stopped
end_reader
ls "$XDG_STATE_HOME"/vellora/pack-*.json >/dev/null 2>&1 || fail "no memory was written"

# The next start: the first rubric as ever, and the offer over it.
start_reader "$reader" "$issue" shipped
sleep 1
shot offer
offered offer || fail "the place was not offered"
xdotool key Return
sleep 1
shot continued
text_area continued
same_text stopped continued || fail "Return did not open the article at its place"

# Bookmarks: Ctrl+D marks the line at the top, Ctrl+B lists the marks,
# newest first; Return opens one at its place, Delete removes one.
xdotool key ctrl+d
sleep 0.5
click_at 100 122 # the first rubric, the top of its article
sleep 1
xdotool key ctrl+d
sleep 0.5
xdotool key ctrl+b
wait_shown "Záložky" "Ctrl+B showed no bookmarks"
sleep 0.5
shot bookmarks
xdotool key Down Return
wait_gone "Záložky" "Return did not close the bookmarks"
sleep 1
shot bookmark
text_area bookmark
same_text stopped bookmark || fail "the older bookmark did not open the links page at its line"
xdotool key ctrl+b
wait_shown "Záložky" "Ctrl+B showed no bookmarks the second time"
xdotool key Delete Delete Escape
wait_gone "Záložky" "Esc did not close the bookmarks"
grep -q '"removed":true' "$XDG_STATE_HOME"/vellora/pack-*.json || fail "Delete removed no bookmark"
end_reader

# A copy of the issue elsewhere is the same issue; any other key puts the
# offer away and does what it does.
cp -r "$issue" "$work/copy"
start_reader "$reader" "$work/copy" shipped
sleep 1
shot copy
offered copy || fail "the copy of the issue did not offer its place"
xdotool key Down
sleep 1
shot dismissed
offered dismissed && fail "a key other than Return left the offer"
end_reader

# A damaged memory is set aside, with a line on standard error.
for f in "$XDG_STATE_HOME"/vellora/pack-*.json; do printf '{"version": ' >"$f"; done
start_reader "$reader" "$issue" shipped
grep -q "could not be read" "$work/reader.log" || fail "the damaged memory was not said"
ls "$XDG_STATE_HOME"/vellora/pack-*.json.damaged-* >/dev/null 2>&1 || fail "the damaged memory was not set aside"
end_reader

# A place in an article the issue no longer has, or one outside it, is not
# offered.
for f in "$XDG_STATE_HOME"/vellora/pack-*.json; do
  printf '{"version":1,"current":{"article":"../../etc/passwd","line":2147483647,"when":"2026-12-14T12:00:00.000Z"}}' >"$f"
done
start_reader "$reader" "$issue" shipped
sleep 1
shot gone
offered gone && fail "a place outside the issue was offered"
end_reader
echo "passed"
