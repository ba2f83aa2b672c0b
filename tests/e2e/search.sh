#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Searching the demo through real keys: Ctrl+F, a few words without their
# diacritics, Return; the article opens with the hit marked, Esc closes the
# field and leaves the mark, and nothing typed in the field reaches the boss
# word. Then --search as editors run it.
#   search.sh READER DEMO_DIR
set -u
reader=$1 issue=$2
. "$(dirname "$0")/lib.sh"

# Pixels of the mark's outline colour in a screenshot.
marked() {
  convert "$work/$1.png" -fill black +opaque "rgb(255,220,0)" -fill white -opaque "rgb(255,220,0)" \
    -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}

start_x
start_reader "$reader" "$issue"
sleep 1 # the index is read beside the start

xdotool key ctrl+f
sleep 0.5
xdotool type --delay 60 "boss"
sleep 0.5
xdotool search --onlyvisible --name "ukázkové" >/dev/null 2>&1 ||
  fail "typing the boss word into the search field hid the magazine"
xdotool key ctrl+a BackSpace
xdotool type --delay 60 "sloupce leveho"
sleep 0.5
shot typed
xdotool key Return
sleep 1
shot opened
[ "$(marked opened)" -gt 10 ] || fail "the hit is not marked on the page"
xdotool key Escape
sleep 0.5
shot closed
[ "$(marked closed)" -gt 10 ] || fail "Esc took the mark away"
cmp -s "$work/opened.png" "$work/closed.png" && fail "Esc did not close the search field"

# F3 and Shift+F3 step through the hits of a word that stands on many lines
# of one article: each is marked where it stands, and back again.
xdotool key ctrl+f
sleep 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 60 "delsi"
sleep 0.5
xdotool key Return
sleep 1
shot first
[ "$(marked first)" -gt 10 ] || fail "the first hit of delsi is not marked"
xdotool key F3
sleep 1
shot second
[ "$(marked second)" -gt 10 ] || fail "F3 marked no hit"
cmp -s "$work/first.png" "$work/second.png" && fail "F3 stayed on the first hit"
xdotool key F3
sleep 1
shot third
cmp -s "$work/second.png" "$work/third.png" && fail "the second F3 stayed on the second hit"
xdotool key shift+F3
sleep 1
shot back
cmp -s "$work/second.png" "$work/back.png" || fail "Shift+F3 did not go back to the second hit"
xdotool key Escape
sleep 0.5

# The editors' form.
"$reader" --search "zlutoucky KUN" --issue "$issue" /develope >"$work/found" 2>&1 ||
  fail "--search found nothing: $(cat "$work/found")"
grep -q '^Texts/uvod.txt:[0-9]*: Příliš žluťoučký kůň' "$work/found" ||
  fail "--search printed: $(cat "$work/found")"
"$reader" --search "slovo ktere nikde neni" --issue "$issue" /develope >/dev/null 2>&1
[ $? -eq 1 ] || fail "--search without hits did not exit with 1"
echo "passed"
