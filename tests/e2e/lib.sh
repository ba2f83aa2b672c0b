# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the end-to-end scripts: an X server of their own, the reader on
# an issue in it, and its end.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/settings.sh"
work=$(mktemp -d)
pid=""
xpid=""
helpers=""
# VELLORA_TEST_SHOTS names a folder that keeps the test's screenshots.
shots=${VELLORA_TEST_SHOTS:-}
trap 'kill $pid $helpers $xpid 2>/dev/null
  [ -n "$shots" ] && mkdir -p "$shots" && cp "$work"/*.png "$shots" 2>/dev/null
  rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  # A desktop script says what was on its screen.
  declare -F describe_desktop >/dev/null && describe_desktop
  cat "$work/reader.log" 2>/dev/null
  exit 1
}

# A free display, 1024x768: the 800x600 screen at exactly 1.28 times. The
# server picks its display itself and says which once it takes clients:
# two tests picking by the lock files could race for one.
start_x() {
  local fd
  exec {fd}>"$work/display"
  # -noreset: the server would start anew when its last client left (the
  # accessibility bus launcher), refusing whoever connected meanwhile.
  Xvfb -displayfd "$fd" -noreset -screen 0 "${SCREEN:-1024x768}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  exec {fd}>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "no X server: $(cat "$work/xvfb.log")"
  display=":$(head -1 "$work/display")"
  export DISPLAY=$display
  xdpyinfo >/dev/null 2>&1 || fail "no X server on $display: $(cat "$work/xvfb.log")"
  reader_env
}

# What every reader of the tests runs with, whatever its desktop.
reader_env() {
  unset QT_QPA_PLATFORM
  own_settings "$work"
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../lsan.supp}
  # The per-user lock and working folder of these readers, apart from any
  # reader the developer runs.
  export XDG_RUNTIME_DIR=$work/run
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # No session bus, as on a desktop without one: the reader must start
  # none (dbus-launch would outlive it).
  unset DBUS_SESSION_BUS_ADDRESS
  # The reader's sound goes to a file: SDL's disk driver writes the real mix.
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/mix.raw
}

# The loudness of the last second of the reader's mix (RMS of its samples).
loudness() {
  python3 - "$work/mix.raw" <<'PY'
import math, os, struct, sys
path = sys.argv[1]
size = os.path.getsize(path) if os.path.exists(path) else 0
with open(path, 'rb') if size else open(os.devnull, 'rb') as f:
    f.seek(max(0, size - 176400) // 2 * 2)
    data = f.read()
n = len(data) // 2
s = struct.unpack('<%dh' % n, data[:n * 2]) if n else ()
print(int(math.sqrt(sum(x * x for x in s) / n)) if n else 0)
PY
}

# The issue on show: left of the article panel the scaled background
# picture, not black, and the issue's music in the mix.
issue_on_screen() {
  local centre=0
  for _ in $(seq 40); do
    import -window root "$work/shot.png" 2>/dev/null || fail "no screenshot"
    centre=$(convert "$work/shot.png" -crop 1x1+128+384 -format '%[fx:int(255*(r+g+b))]' info:)
    [ "${centre:-0}" -gt 0 ] && break
    sleep 0.25
  done
  [ "${centre:-0}" -gt 0 ] || fail "the navigation screen is black"
  for _ in $(seq 20); do
    [ "$(loudness)" -gt 100 ] && break
    sleep 0.25
  done
  [ "$(loudness)" -gt 100 ] || fail "no music in the mix"
}

# Waits for a window whose title holds the text.
wait_window() { # title, what
  for _ in $(seq 50); do
    xdotool search --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "$2"
}

start_reader() { # reader, issue[, "shipped" for a packed issue]
  local mode=(/develope)
  [ "${3:-}" = shipped ] && mode=()
  # reader_locale: the reader's own LC_ALL, when a test sets one.
  env ${reader_locale:+LC_ALL=$reader_locale} "$1" --issue "$2" "${mode[@]}" >"$work/reader.log" 2>&1 &
  pid=$!
  # The issue greets the reader with its intro picture; a click takes it away.
  wait_window "Vellora Multimedia Player" "no intro picture"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1 && break
    sleep 0.2
  done
  # Clicked until it is gone and stays gone: while the main window comes up
  # full screen beneath it, the intro may be unmapped and mapped again.
  local gone=0
  for _ in $(seq 60); do
    if xdotool search --onlyvisible --name "Vellora Multimedia Player" >/dev/null 2>&1; then
      gone=0
      xdotool mousemove 512 384 click 1
    else
      gone=$((gone + 1))
      [ "$gone" -ge 3 ] && break
    fi
    sleep 0.3
  done
  [ "$gone" -ge 3 ] || fail "a click did not take the intro picture away"
  # In the C locale Qt gives the X server only a mangled old-style title,
  # which xdotool matches: main_title can name an ASCII part of it.
  for _ in $(seq 100); do
    xdotool search --name "${main_title:-ukázkové}" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "no main window with the issue's title"
}

# Clicks the only button of a message box, at the bottom right of the box.
click_ok() { # title
  local X Y WIDTH HEIGHT WINDOW SCREEN
  eval "$(xdotool search --name "$1" getwindowgeometry --shell %1)"
  xdotool mousemove $((X + WIDTH * 76 / 100)) $((Y + HEIGHT * 71 / 100)) click 1
}

expect_end() { # what ended it, exit status wanted
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "$1 did not end the reader"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq "$2" ] || fail "exit status $status after $1, wanted $2"
}
expect_clean_end() { expect_end "$1" 0; }

# Esc until the reader asks whether to end (a key typed while the reader
# still takes the keyboard may be lost).
ask_to_end() {
  for _ in $(seq 20); do
    xdotool key Escape
    for _ in $(seq 5); do
      xdotool search --name "Ukončení diskmagu" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
  done
  fail "Esc asked nothing"
}

# Runs a helper (a mail server, a modem) for the test's length.
helper() { # command...
  "$@" >>"$work/helpers.log" 2>&1 &
  helpers="$helpers $!"
}

# Screen point of a point of the 800x600 screen.
at() { echo $(($1 * 128 / 100)) $(($2 * 128 / 100)); }
move() { xdotool mousemove $(at "$1" "$2"); }
click_at() { move "$1" "$2"; xdotool click 1; }
shot() { import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot"; }

# Whether a window with this title is on screen.
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_shown() { # title, what
  for _ in $(seq 75); do shown "$1" && return 0; sleep 0.2; done
  fail "$2"
}
wait_gone() { # title, what
  for _ in $(seq 75); do shown "$1" || return 0; sleep 0.2; done
  fail "$2"
}
# Esc reached the main window: it asks whether to end the reader.
no_quit_question() { # what
  # The reader answers a ping only after the key before it is handled, and
  # any window opened for that key is on the screen by then.
  local window
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  "${TEST_XPING_TOOL:?}" "$window" 10 || fail "$1: the reader did not answer a ping"
  shown "Ukončení diskmagu" && fail "$1 asked to end the reader"
  return 0
}

# The middle of the first link of a kind on an article's page, as the page
# tool lays it out, on the 800x600 screen (the page's column 4 is the
# panel's left edge at 200, its top the panel's top at 88).
link_at() { # article, kind
  "$reader" --page-info "$1" --issue "$issue" /develope 2>/dev/null |
    python3 -c 'import json,sys
l=[l for l in json.load(sys.stdin)["links"] if l["kind"]==sys.argv[1]][0]
print(196 + (l["left"]+l["right"])//2, 88 + (l["top"]+l["bottom"])//2)' "$2"
}

# Music from the audio CD, played from a disc image of three short tracks
# (the CD player opens only with a disc in the drive).
audio_cd() {
  python3 - "$work" <<'PY'
import math, struct, sys
folder = sys.argv[1]
with open(folder + '/disc.bin', 'wb') as f:
    for track in range(3):
        for i in range(44100):
            v = int(2000 * math.sin(2 * math.pi * 330 * i / 44100))
            f.write(struct.pack('<hh', v, v))
with open(folder + '/disc.cue', 'w') as f:
    f.write('FILE "disc.bin" BINARY\r\n')
    for track in range(3):
        f.write('  TRACK %02d AUDIO\r\n    INDEX 01 00:%02d:00\r\n' % (track + 1, track))
PY
  export VELLORA_CDDEVICE=$work/disc.cue
  mkdir -p "$XDG_CONFIG_HOME/Mossbridge"
  printf '[General]\nMusic=CD\nPlayRandom=0\n' >"$XDG_CONFIG_HOME/Mossbridge/RuzoRav Uzerov.conf"
}
