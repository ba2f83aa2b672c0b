#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A blind reader with Orca, keys only, under openbox: Orca starts first and
# speaks through speech-dispatcher, whose log is what the test judges.
#   orca.sh READER DEMO_DIR
set -u
reader=$1 issue=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
start_x
helper openbox --sm-disable

# A home, buses and a speech service of the test's own.
export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache
mkdir -p "$HOME" "$work/speech"
read -r bus buspid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
export DBUS_SESSION_BUS_ADDRESS=$bus
helpers="$helpers $buspid"
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
LogLevel 5
LogDir "$work/speech"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
AudioOutputMethod "libao"
CONF
# No sound card here: speech is made and thrown away at once.
echo default_driver=null >"$HOME/.libao"
helper /usr/libexec/at-spi-bus-launcher --launch-immediately
helper orca --replace
trap 'kill $pid $helpers $xpid 2>/dev/null; pkill -u "$(id -u)" -f "speech-dispatcher.*$work" 2>/dev/null
  [ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots" 2>/dev/null
  rm -rf "$work"' EXIT

# What Orca has spoken, one message a line, from the speech log.
spoken() {
  python3 - "$work/speech/speech-dispatcher.log" <<'PY'
import re, sys
try:
    log = open(sys.argv[1], encoding='utf-8', errors='replace').read()
except OSError:
    log = ''
for m in re.findall(r'Queueing message \|(.*?)\| with priority', log, re.S):
    print(' '.join(re.sub(r'<[^>]+>', ' ', m).split()))
PY
}
heard=0
# Waits until Orca says something that matches, after what was said before.
hear() { # pattern, what
  local n
  for _ in $(seq 100); do
    n=$(spoken | tail -n +$((heard + 1)) | grep -n -m1 -E -- "$1" | cut -d: -f1)
    if [ -n "$n" ]; then
      heard=$((heard + n))
      return 0
    fi
    sleep 0.2
  done
  echo "Orca said:"
  spoken | tail -n +$((heard + 1)) | sed 's/^/  /'
  fail "$2"
}
key() { xdotool key "$@"; }
# Tab until Orca names the thing with its role.
tab_to() { # name, role
  local line
  for _ in $(seq 40); do
    key Tab
    line=""
    for _ in $(seq 20); do
      line=$(spoken | tail -n +$((heard + 1)) | grep -E -m1 -- "(push button|link|document frame)")
      [ -n "$line" ] && break
      sleep 0.1
    done
    heard=$(spoken | wc -l)
    case "$line" in *"$1 $2"*) return 0 ;; esac
  done
  fail "Tab never reached $1 ($2)"
}

hear "Screen reader on" "Orca did not start"

"$reader" --issue "$issue" /develope >"$work/reader.log" 2>&1 &
pid=$!
# The intro says what it is and how it goes; Return takes it away, and the
# first rubric's article has the focus.
hear "Klepnutí, Enter" "the intro did not say how to go on"
key Return
hear "Vítejte v ukázkovém čísle .*document frame" "the first article was not announced"

# Say all reads the article to its last line.
key KP_Add
hear "Toto číslo ukazuje" "Say all did not read the article"
hear "Každý řádek článku je jeden řádek stránky" "Say all stopped before the end"
hear "redakce" "Say all did not reach the last line"

# The arrows move the caret by line.
key ctrl+Home
key Down Down
hear "Toto číslo ukazuje" "Down did not read the next line"

# Flat review finds the screen's lines, not a blank.
key KP_Subtract
hear "Entering flat review" "flat review did not start"
for _ in $(seq 8); do
  key KP_9
  spoken | tail -n +$((heard + 1)) | grep -q "dole tlačítko pro ukončení" && break
  sleep 0.5
done
hear "dole tlačítko pro ukončení" "flat review did not read the article's lines"
key KP_Subtract
hear "Leaving flat review" "flat review did not end"

# A rubric opened by Return, its article announced.
tab_to "Článek s odkazy" "push button"
key Return
hear "Odkazy všech druhů .*document frame" "the links article was not announced"
# Its links are met within it, a picture named for what it shows.
tab_to "Článek o hrách" "link"
key Return
hear "Hry ve dvou sloupcích .*document frame" "following a link announced nothing"
key BackSpace
hear "Odkazy všech druhů .*document frame" "BackSpace did not go back"
tab_to "Článek: Vítejte v ukázkovém čísle" "link"

# A picture show says each caption as it steps; a video its name and end.
tab_to "Obrázky: Zelené údolí" "link"
key Return
hear "Zelené údolí" "the picture show did not say its first caption"
key Right
hear "Růžový západ" "the picture show stepped silently"
key Escape
hear "Obrázky: Zelené údolí link" "the link was not announced after the show"
key shift+Tab
for _ in $(seq 12); do
  spoken | tail -n +$((heard + 1)) | grep -q "Video link" && break
  key shift+Tab
  sleep 0.3
done
hear "Video link" "Shift+Tab did not reach the video"
key Return
hear "Video ukazka.avi" "the video did not say its name"
hear "Video ukazka.avi skončilo" "the video's end was not said"
hear "Video link" "the link was not announced after the video"

# Search: the count is said, Down goes to the hits, Return opens one at
# the hit, in the article.
key ctrl+f
hear "Hledat" "the search field was not announced"
xdotool type --delay 120 "zlutoucky"
hear "notification [0-9]+ nalezen" "the number of hits was not said"
key Down
hear "Příliš žluťoučký kůň" "Down did not reach the hit"
key Return
hear "Vítejte v ukázkovém čísle .*document frame.*Příliš žluťoučký kůň" "the hit did not open at its line"

# Back from a window, what had the focus is said again.
tab_to "Zvuk a hudba" "push button"
key Return
hear "Nastavení diskmagu" "the options window was not announced"
key Escape
hear "Zvuk a hudba push button" "the item was not announced after its window closed"
shot orca
# Ended by a signal once Orca has answered for the last keys: Qt hands
# every key to the screen reader first and keeps a copy until it answers,
# which a reader ended before the answer leaves unfreed. (A message box
# closed by a key leaks the copy of the key's release the same way, so the
# quit question is not asked here.)
sleep 2
kill -TERM "$pid"
expect_clean_end "SIGTERM"
echo "passed"
