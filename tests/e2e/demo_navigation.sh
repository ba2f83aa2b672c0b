#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on the demo issue in its own X server, driven by real pointer
# events: hover and click a rubric, open an item, follow a link, step back
# with the right button, and end through the exit item.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x

# The colour of a screen pixel of the 800x600 screen, as "r,g,b".
pixel() {
  convert "$work/$1.png" -crop 1x1+$(($2 * 128 / 100))+$(($3 * 128 / 100)) \
    -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
# A fingerprint of the article panel (200,88 577x480).
panel() { convert "$work/$1.png" -crop 738x614+256+113 +repage -format '%#' info:; }
lit() { # a lit rubric or item is yellow-orange: much more red than blue
  local rgb
  rgb=$(pixel "$1" "$2" "$3")
  IFS=, read -r r g b <<<"$rgb"
  [ "$r" -gt $((b + 60)) ]
}
# Takes screenshot NAME until the check passes; a busy machine may take a
# while to show what the reader did.
until_shown() { # what, name, check...
  local what=$1 name=$2
  shift 2
  for _ in $(seq 40); do
    shot "$name"
    "$@" && return 0
    sleep 0.25
  done
  fail "$what"
}
dark() { ! lit "$@"; }
same() { [ "$(panel "$1")" = "$(panel "$2")" ]; }

# The top of an article's page as the page tool lays it out: what the panel
# shows of it, from the page's fifth column.
render() {
  "$reader" --render "$1" --out "$work/$1.page.png" --issue "$issue" /develope >/dev/null 2>&1 ||
    fail "the page tool cannot lay out $1"
  convert "$work/$1.page.png" -crop 577x480+4+0 +repage "$work/$1.top.png"
}
# How far the panel of a screenshot is from an article's page: 0 the same,
# 1 as far as can be.
distance() { # shot, article
  convert "$work/$1.png" -crop 738x614+256+113 +repage -resize '577x480!' "$work/$1.panel.png"
  compare -metric RMSE "$work/$1.panel.png" "$work/$2.top.png" null: 2>&1 |
    sed -n 's/.*(\(.*\))/\1/p'
}
# The panel shows the article, and not the one it showed before.
shows() { # shot, article, the article before
  local near far
  near=$(distance "$1" "$2")
  far=$(distance "$1" "$3")
  python3 -c "import sys; sys.exit(0 if $near < 0.15 and $near < $far else 1)"
}
for a in uvod.txt hry.txt odkazy.txt; do render "$a"; done

start_reader "$reader" "$issue"
until_shown "the first rubric's article is not on show" start shows start uvod.txt odkazy.txt

move 400 30 # the background: the first rubric is lit
until_shown "the first rubric is not lit at start" start lit start 30 105
lit start 30 165 && fail "the second rubric is lit at start"

move 100 182 # hover over the second rubric
until_shown "the hovered rubric is not lit" hover lit hover 30 165
until_shown "the first rubric stayed lit" hover dark hover 30 105

move 400 30
until_shown "the light did not return to the selected rubric" back lit back 30 105

xdotool click 1 # nothing on the background
move 100 182
xdotool click 1 # open the second rubric
move 400 30
until_shown "the rubric's article did not open" rubric2 shows rubric2 hry.txt uvod.txt
until_shown "the clicked rubric is not the selected one" rubric2 lit rubric2 30 165

move 100 361 # the "Odkazy" item
xdotool click 1
until_shown "the item's article did not open" links shows links odkazy.txt hry.txt

# The first link of the page, from the page tool's own layout.
read -r lx ly < <("$reader" --page-info odkazy.txt --issue "$issue" /develope 2>/dev/null |
  python3 -c 'import json,sys; l=json.load(sys.stdin)["links"][0]; print((l["left"]+l["right"])//2, (l["top"]+l["bottom"])//2)')
move $((200 - 4 + lx)) $((88 + ly))
xdotool click 1
until_shown "the link did not open its article" followed shows followed hry.txt odkazy.txt

move 400 300
xdotool click 3 # step back
until_shown "the right button did not step back" stepped same stepped links

# The picture show of the links page: full screen, and the right button ends it.
read -r sx sy < <("$reader" --page-info odkazy.txt --issue "$issue" /develope 2>/dev/null |
  python3 -c 'import json,sys
l=[l for l in json.load(sys.stdin)["links"] if l["kind"]=="PICFS"][0]
print((l["left"]+l["right"])//2, (l["top"]+l["bottom"])//2)')
move $((200 - 4 + sx)) $((88 + sy))
xdotool click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1 ||
  fail "the picture link showed no picture show"
move 400 300
xdotool click 3
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1 || break
  sleep 0.2
done
xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1 &&
  fail "the right button did not end the picture show"

# The boss word hides the magazine behind the decoy; Esc brings it back.
xdotool type --delay 50 boss
wait_window "Running..." "the boss word showed no decoy"
xdotool key Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "Running..." >/dev/null 2>&1 || break
  sleep 0.2
done
until_shown "the magazine did not come back after the decoy" boss same boss links

move 100 569 # the exit item: no question, the reader ends
xdotool click 1
expect_clean_end "the exit item"
echo "navigation works end to end"
