# Shared by the end-to-end scripts: an X server of their own, the reader on
# an issue in it, and its end.
set -u
work=$(mktemp -d)
pid=""
xpid=""
trap 'kill $pid $xpid 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; cat "$work/reader.log" 2>/dev/null; exit 1; }

# A free display, 1024x768: the 800x600 screen at exactly 1.28 times.
start_x() {
  local n
  for n in $(seq 90 160); do
    [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xpid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  unset QT_QPA_PLATFORM
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../lsan.supp}
  export XDG_CONFIG_HOME=$work/config
}

start_reader() { # reader, issue
  "$1" --issue "$2" /develope >"$work/reader.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --name "ukázkové" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "no main window with the issue's title"
}

expect_clean_end() { # what ended it
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "$1 did not end the reader"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}
