#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# An editor's issue in development mode, edited on disk while the reader
# shows it: saves by rename and in place, two in a row, keep the place; a
# replaced picture is drawn again; a broken line shows the strip and the
# next save clears it. Then --check --watch reports each change.
#   live_issue.sh READER DEMO_DIR
set -u
reader=$1 demo=$2
. "$(dirname "$0")/lib.sh"
issue=$work/issue
cp -r "$demo" "$issue"

pixel() { # shot, x, y on the 800x600 screen: "r,g,b"
  convert "$work/$1.png" -crop 1x1+$(($2 * 128 / 100))+$(($3 * 128 / 100)) \
    -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:
}
# Whether two shots show the article's rows at the same places, whatever
# their colour: the rows of the panel with lit pixels, nearly all alike (a
# glyph's faint edge may light a row in one colour and not in another).
same_rows() { # shot, shot
  for s in "$1" "$2"; do
    convert "$work/$s.png" -crop 738x560+256+113 +repage -colorspace gray "$work/$s.pgm"
  done
  python3 - "$work/$1.pgm" "$work/$2.pgm" <<'PY'
import sys
def rows(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    w, h = int(parts[1]), int(parts[2])
    pixels = parts[4][-w * h:]
    return [any(p > 60 for p in pixels[y * w:(y + 1) * w]) for y in range(h)]
a, b = rows(sys.argv[1]), rows(sys.argv[2])
differ = sum(x != y for x, y in zip(a, b))
sys.exit(0 if differ <= len(a) // 20 and sum(a) > 0 else 1)
PY
}
panel() { convert "$work/$1.png" -crop 738x560+256+113 +repage -format '%#' info:; }
# Saves as editors do: a new file renamed over the old one.
save() { # file under the issue, python expression on the text "t"
  python3 - "$issue/$1" "$2" <<'PY'
import os, sys
path, change = sys.argv[1], sys.argv[2]
t = open(path, encoding="cp1250", newline="").read()
t = eval(change)
open(path + ".new", "w", encoding="cp1250", newline="").write(t)
os.replace(path + ".new", path)
PY
}
settle() { sleep 1.2; }

start_x
start_reader "$reader" "$issue"
click_at 100 308 # the rubric of the long article
sleep 1
xdotool key Next Next
sleep 0.5
shot before

# Two saves in a row, the second before the first is shown: one layout.
save Texts/redakce.txt 't.replace("clWhite", "clYellow")'
save Texts/redakce.txt 't.replace("Řádek 1 ", "Řádek 1. ")'
settle
shot recoloured
[ "$(panel before)" != "$(panel recoloured)" ] || fail "the saved article was not shown again"
same_rows before recoloured || fail "the page did not keep its place"

# A broken line: the strip at the foot of the text area, the page kept.
save Texts/redakce.txt 't + "#TXTLIMIT 20,x\r\n"'
settle
shot broken
case $(pixel broken 202 562) in 1[1-2][0-9],0,0) ;; *) fail "no error strip: $(pixel broken 202 562)" ;; esac
save Texts/redakce.txt 't.replace("#TXTLIMIT 20,x\r\n", "")'
settle
shot mended
case $(pixel mended 202 562) in 1[1-2][0-9],0,0) fail "the strip stayed after a good save" ;; esac

# A picture of the screen replaced: the background drawn again.
convert -size 800x600 xc:"rgb(200,0,0)" "$issue/Pictures/new.jpg"
mv "$issue/Pictures/new.jpg" "$issue/Pictures/pozadi.jpg"
settle
shot repainted
case $(pixel repainted 790 590) in 19[0-9],*,*|20[0-9],*,*) ;; *) fail "the new background is not shown: $(pixel repainted 790 590)" ;; esac

# A save while a box is open waits for the box: the rubrics it would make
# anew are still held by the click that opened the box.
mv "$issue/Texts/hudba.txt" "$issue/hudba.txt"
mv "$issue/Texts/chyba.txt" "$issue/chyba.txt"
click_at 100 245 # the music rubric, its article gone
wait_shown "Soubor nenalezen" "a missing article showed no box"
save Sys/Engine.ini 't + "; upraveno\r\n"'
settle
kill -0 "$pid" 2>/dev/null || fail "the reader ended while the box was open"
click_ok "Soubor nenalezen"
wait_gone "Soubor nenalezen" "the box did not close"
settle
kill -0 "$pid" 2>/dev/null || fail "the reader ended when the box closed after a save"
mv "$issue/hudba.txt" "$issue/Texts/hudba.txt"
mv "$issue/chyba.txt" "$issue/Texts/chyba.txt"
click_at 100 245
settle
shot after_box
[ "$(panel after_box)" != "$(panel repainted)" ] || fail "the rubrics made anew after the box do not answer"

# --check --watch: a report after each change.
"$reader" --check --watch --issue "$issue" /develope >"$work/watch.log" 2>&1 &
watcher=$!
helpers="$helpers $watcher"
sleep 2
save Texts/hry.txt 't + "#TXTLIMIT 20,y\r\n"'
sleep 2
save Texts/hry.txt 't.replace("#TXTLIMIT 20,y\r\n", "")'
sleep 2
kill $watcher
[ "$(grep -Ec 'problems? in' "$work/watch.log")" -eq 3 ] || fail "--check --watch: $(cat "$work/watch.log")"
grep -q '^ERROR Texts/hry.txt' "$work/watch.log" || fail "--check --watch did not report the error"
grep -q '^fixed: ERROR Texts/hry.txt' "$work/watch.log" || fail "--check --watch did not report the fix"
echo "passed"
