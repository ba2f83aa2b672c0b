#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on sway, a Wayland compositor, headless at 1920x1080: natively
# ("wayland") or through sway's X server ("xwayland"). Sway refuses to run
# as root, so it runs as nobody; the reader and the test's tools talk to it
# through its socket. The compositor has no input devices: keys come from
# wtype's virtual keyboard, clicks from the tests' virtual pointer.
reader=$1
issue=$2
mode=$3
pointer_tool=$4
. "$(dirname "$0")/desktop_lib.sh"

reader_env
sway_dir=$work/sway
mkdir -p "$sway_dir/run"
chmod 755 "$work" "$sway_dir"
chmod 700 "$sway_dir/run"
chown nobody "$sway_dir/run"
xwayland=disable
[ "$mode" = xwayland ] && xwayland=enable
cat >"$sway_dir/config" <<CONFIG
output HEADLESS-1 resolution 1920x1080
xwayland $xwayland
exec env >$sway_dir/run/env
CONFIG
chmod 644 "$sway_dir/config"
helper setpriv --reuid=nobody --regid=nogroup --clear-groups env -i HOME="$sway_dir" \
  PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$sway_dir/run" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$sway_dir/config"
for _ in $(seq 100); do
  grep -q '^WAYLAND_DISPLAY=' "$sway_dir/run/env" 2>/dev/null &&
    { [ "$mode" != xwayland ] || grep -q '^DISPLAY=' "$sway_dir/run/env"; } && break
  sleep 0.1
done
grep -q '^WAYLAND_DISPLAY=' "$sway_dir/run/env" 2>/dev/null || fail "sway did not start"
export WAYLAND_DISPLAY=$sway_dir/run/$(sed -n 's/^WAYLAND_DISPLAY=//p' "$sway_dir/run/env")
export SWAYSOCK=$(sed -n 's/^SWAYSOCK=//p' "$sway_dir/run/env")
export XDG_SESSION_TYPE=wayland
if [ "$mode" = xwayland ]; then
  export DISPLAY=$(sed -n 's/^DISPLAY=//p' "$sway_dir/run/env") QT_QPA_PLATFORM=xcb
  # Sway's X server lets in its own user only.
  setpriv --reuid=nobody --regid=nogroup --clear-groups env DISPLAY="$DISPLAY" \
    xhost "+si:localuser:$(id -un)" >/dev/null || fail "sway's X server lets nobody else in"
else
  unset DISPLAY
  export QT_QPA_PLATFORM=wayland
fi

# The pointer stays plugged in for the whole test: it takes its commands
# from a file that grows, read until this script ends.
: >"$work/pointer.in"
helper sh -c "tail -f --pid=$$ '$work/pointer.in' | exec '$pointer_tool' 1920 1080 >'$work/pointer.out'"
for _ in $(seq 50); do grep -q ready "$work/pointer.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$work/pointer.out" || fail "no virtual pointer"
pointer() {
  local n
  n=$(grep -c ok "$work/pointer.out")
  echo "$*" >>"$work/pointer.in"
  for _ in $(seq 50); do
    [ "$(grep -c ok "$work/pointer.out")" -gt "$n" ] && return 0
    sleep 0.05
  done
  fail "the pointer did not answer $*"
}

# Qt misses keys from a keyboard it has not seen yet: wtype waits first.
press() { local k; for k in "$@"; do wtype -s 400 -k "$k"; done; }
type_text() { wtype -s 400 -d 50 "$1"; }
click_scene() { pointer move "$(screen_x "$1")" "$(screen_y "$2")"; pointer click; }
tree() { swaymsg -t get_tree; }
windows() { # title, visible, focused, full screen: one window a line
  tree | python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("name"):
        print("%s\t%d\t%d\t%d" % (n["name"], bool(n.get("visible")), bool(n.get("focused")),
                                  n.get("fullscreen_mode", 0) > 0))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
focused() { windows | awk -F'\t' '$3 == 1 { print $1 }'; }
visible() { windows | awk -F'\t' -v t="$1" 'index($1, t) && $2 == 1 { found = 1 } END { exit !found }'; }
main_full_screen() { windows | awk -F'\t' -v t="$main_title" 'index($1, t) && $4 == 1 { found = 1 } END { exit !found }'; }
describe_desktop() { echo "windows (title, visible, focused, full screen):"; windows; }
screenshot() { grim "$work/$1.png" || fail "no screenshot"; }

every_window "$reader" "$issue"
echo "every window of the reader answers on sway ($mode)"
