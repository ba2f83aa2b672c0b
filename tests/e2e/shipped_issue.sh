#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on the shipped demo issue, its data pack unpacked through the
# unpacking helper at start: the intro picture and the main window come up
# from what was unpacked, and Esc answered with Yes ends the reader cleanly.
# Then the same issue packed anew with a Czech password and a Czech file
# name, read in the C locale; a video packed last after a large file,
# clicked as soon as the screen shows; and signals sent while a pack or an
# archive is being unpacked, which end the reader leaving nothing behind.
#   shipped_issue.sh READER ISSUE_DIR DEMO_DIR
reader=$1
issue=$2
demo=$3
. "$(dirname "$0")/lib.sh"

# SIGTERM to the reader, which must end within the seconds given, without
# crashing.
terminate_within() { # seconds, while what
  kill -TERM "$pid"
  for _ in $(seq $(($1 * 5))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the reader $2 within $1 s"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -ge 128 ] && fail "the reader crashed on SIGTERM $2 (status $status)"
  return 0
}
start_x
start_reader "$reader" "$issue" shipped
xdotool search --name "Chyba při otevírání archívu" >/dev/null 2>&1 && fail "the pack did not open"
# What was unpacked shows and plays.
issue_on_screen
ask_to_end
xdotool key Return
expect_clean_end "Yes to the question"

# The issue packed anew: "žluť" as its password, a picture named in Czech
# before the sounds and videos, and a large file last, to be slow to unpack.
czech=$work/czech
mkdir -p "$czech/RARs" "$work/data"
cp -r "$demo"/Sys "$demo"/Texts "$demo"/Pictures "$demo"/Sounds "$demo"/Videos "$work/data/"
cp "$demo/Pictures/dlazdice.bmp" "$work/data/Pictures/řeka.bmp"
(cd "$work/data" && LC_ALL=C.UTF-8 rar a -idq -m0 -p"žluť" "$czech/Engine.pak" \
  Sys Texts Pictures/řeka.bmp Pictures Sounds Videos) || fail "rar did not pack the Czech issue"
cp "$issue/RARs/hra.rar" "$czech/RARs/"
export VELLORA_PACKPASSWORD=žluť
unpacked=$XDG_RUNTIME_DIR/vellora/Engine.tmp
reader_locale=C main_title=1/2026 start_reader "$reader" "$czech" shipped
[ -f "$unpacked/Pictures/řeka.bmp" ] || fail "the Czech name was not unpacked"
for _ in $(seq 50); do ls "$unpacked/Videos" 2>/dev/null | grep -q . && break; sleep 0.2; done
ls "$unpacked/Videos" | grep -q . || fail "what came after the Czech name was not unpacked"
kill -TERM "$pid"
expect_clean_end "SIGTERM to the Czech issue"
[ -e "$unpacked" ] && fail "the working folder stayed after the end"

# A large file packed before the video, which comes last: the screen shows
# while they are still coming, and the video link on the first rubric's
# page plays its video when clicked at once.
head -c $((600 * 1024 * 1024)) /dev/zero >"$work/data/Videos/velke.bin"
sed -i 's/^1=uvod.txt,/1=odkazy.txt,/' "$work/data/Sys/Engine.ini"
rm "$czech/Engine.pak"
(cd "$work/data" && LC_ALL=C.UTF-8 rar a -idq -m0 -p"žluť" "$czech/Engine.pak" \
  Sys Texts Pictures Sounds Videos/velke.bin Videos/ukazka.avi) || fail "rar did not pack the late video"
rm "$work/data/Videos/velke.bin"
read -r vx vy < <(issue=$demo; link_at odkazy.txt VIDEO)
coming() { pgrep -f "vellora-unrar $czech/Engine.pak" >/dev/null; }
start_reader "$reader" "$czech" shipped
coming || fail "the pack was unpacked whole before the screen showed"
click_at "$vx" "$vy"
wait_shown "Vellora Multimedia Player" "the video packed last did not play when clicked at once"
wait_gone "Vellora Multimedia Player" "the video packed last did not end"
xdotool search --name "Chyba" >/dev/null 2>&1 && fail "the early click on the video said something"
ask_to_end
xdotool key Return
expect_clean_end "Yes to the question after the early video"
[ -e "$unpacked" ] && fail "the working folder stayed after the end"
# Ended while the rest is still coming: nothing stays behind.
start_reader "$reader" "$czech" shipped
coming || fail "nothing was still coming when the reader was ended"
kill -TERM "$pid"
expect_clean_end "SIGTERM while the rest of the pack was coming"
[ -e "$unpacked" ] && fail "SIGTERM while the rest was coming left the working folder behind"
coming && fail "the helper outlived the reader"
sed -i 's/^1=odkazy.txt,/1=uvod.txt,/' "$work/data/Sys/Engine.ini"

# SIGTERM while the pack is unpacked: the reader ends, and neither the
# helper nor any of the issue stays behind.
head -c $((300 * 1024 * 1024)) /dev/zero >"$work/data/Videos/velke.bin"
rm "$czech/Engine.pak"
(cd "$work/data" && LC_ALL=C.UTF-8 rar a -idq -m0 -p"žluť" "$czech/Engine.pak" \
  Sys Texts Pictures Sounds Videos) || fail "rar did not pack the large issue"
rm "$work/data/Videos/velke.bin"
"$reader" --issue "$czech" >"$work/reader.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -e "$unpacked/Sys" ] && break
  sleep 0.05
done
[ -e "$unpacked/Sys" ] || fail "the pack was not being unpacked"
terminate_within 10 "while it unpacked"
[ -e "$unpacked" ] && fail "SIGTERM while unpacking left the working folder behind"
pgrep -f "vellora-unrar $czech" >/dev/null && fail "the helper outlived the reader"

# A pack whose listing is slow (slow media): the start waits painting, and
# a SIGTERM half a second in ends the reader at once, not when the listing
# would have ended.
helper_path=$(dirname "$reader")/vellora-unrar
cat >"$work/slow-helper" <<PY
#!/usr/bin/python3
import os, sys, time
time.sleep(5)
os.execv("$helper_path", ["$helper_path"] + sys.argv[1:])
PY
chmod +x "$work/slow-helper"
VELLORA_UNRAR_HELPER=$work/slow-helper "$reader" --issue "$issue" >"$work/reader.log" 2>&1 &
pid=$!
sleep 1.5
# Well before the listing's 5 s.
terminate_within 2 "during a slow listing"
pgrep -f slow-helper >/dev/null && fail "the slow helper outlived the reader"

# SIGTERM while the archive dialog installs a large archive.
head -c $((300 * 1024 * 1024)) /dev/zero >"$work/velka.bin"
rm "$czech/RARs/hra.rar"
(cd "$work" && rar a -idq -m0 "$czech/RARs/hra.rar" velka.bin) || fail "rar did not pack the archive"
rm "$work/velka.bin" "$czech/Engine.pak"
(cd "$work/data" && LC_ALL=C.UTF-8 rar a -idq -p"žluť" "$czech/Engine.pak" \
  Sys Texts Pictures Sounds Videos) || fail "rar did not pack the issue again"
start_reader "$reader" "$czech" shipped
click_at 100 361
sleep 1
reader_issue=$issue
issue=$demo
read -r ax ay < <(link_at odkazy.txt ARCHIV)
issue=$reader_issue
click_at "$ax" "$ay"
wait_shown "Dekomprimace souboru" "the archive link showed no archive dialog"
sleep 0.5
xdotool key Tab Tab ctrl+a
xdotool type --delay 10 "$work/cil"
xdotool key Return
wait_shown "Dekomprimování hra.rar" "no progress window while the archive is installed"
kill -TERM "$pid"
expect_clean_end "SIGTERM while an archive was installed"
echo "the shipped issue opens through the helper, in Czech too, and ends cleanly on SIGTERM"
