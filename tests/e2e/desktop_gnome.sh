#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on GNOME Shell, headless at 1920x1080 on a virtual monitor:
# natively ("wayland") or through its X server ("xwayland"). The shell runs
# on a system and a session bus of its own, in unsafe mode, so that the test
# can ask it what is on screen; keys and clicks come from virtual input
# devices of the shell's own seat, as remote desktop input does.
reader=$1
issue=$2
mode=$3
. "$(dirname "$0")/desktop_lib.sh"

reader_env
gnome=$work/gnome
mkdir -p "$gnome/home"
cat >"$gnome/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$gnome/system_bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
helper dbus-daemon --nofork --config-file="$gnome/system.conf"
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$gnome/system_bus
for _ in $(seq 50); do [ -S "$gnome/system_bus" ] && break; sleep 0.1; done
# The session bus and the shell end with the test.
helper dbus-run-session -- sh -c "echo \$DBUS_SESSION_BUS_ADDRESS >'$gnome/bus'
  exec env HOME='$gnome/home' gnome-shell --headless --wayland --unsafe-mode \
    --virtual-monitor 1920x1080 --wayland-display=vellora-gnome"
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/vellora-gnome" ] && [ -s "$gnome/bus" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/vellora-gnome" ] || fail "GNOME Shell did not start: $(tail -5 "$work/helpers.log")"
export DBUS_SESSION_BUS_ADDRESS=$(cat "$gnome/bus")

shell() { # JavaScript run inside the shell; prints what it gives back
  gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.gnome.Shell.Eval "$1" 2>&1 |
    python3 -c '
import ast, json, sys
out = sys.stdin.read().strip()
if not out.startswith("(true, "):
    sys.exit("shell: " + out)
value = json.loads(ast.literal_eval(out[len("(true, "):-1]) or "null")
print("\n".join("\t".join(str(f) for f in row) for row in value) if isinstance(value, list)
      else str(value).lower() if isinstance(value, bool) else value if value is not None else "")'
}
for _ in $(seq 150); do [ "$(shell "Main.layoutManager._startingUp" 2>/dev/null)" = false ] && break; sleep 0.2; done
# It starts in the overview, with a notification: a desktop just logged in.
shell "Main.overview.hide(); Main.messageTray._notificationQueue = []; true" >/dev/null ||
  fail "GNOME Shell does not answer the test: $(grep -v "fd limit" "$work/helpers.log" | tail -20)"
shell "globalThis.Clutter = imports.gi.Clutter; globalThis.GLib = imports.gi.GLib;
  globalThis.Meta = imports.gi.Meta;
  const s = Clutter.get_default_backend().get_default_seat();
  global._vKeys = s.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
  global._vPointer = s.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); true" >/dev/null ||
  fail "no virtual input devices"

export WAYLAND_DISPLAY=vellora-gnome XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
if [ "$mode" = xwayland ]; then
  # The shell starts its X server when a client first asks for it.
  export DISPLAY=$(shell "GLib.getenv('DISPLAY')") XAUTHORITY=$(shell "GLib.getenv('XAUTHORITY') || ''")
  [ -n "$DISPLAY" ] || fail "GNOME Shell has no X server"
  export QT_QPA_PLATFORM=xcb
else
  unset DISPLAY
  export QT_QPA_PLATFORM=wayland
fi

keysym() {
  case $1 in
    Escape) echo 0xff1b ;; Return) echo 0xff0d ;; Tab) echo 0xff09 ;; F11) echo 0xffc8 ;;
    space) echo 0x20 ;; BackSpace) echo 0xff08 ;; Down) echo 0xff54 ;; Up) echo 0xff52 ;;
    *) printf '0x%x' "'$1" ;;
  esac
}
key() { # keysym
  shell "const t = GLib.get_monotonic_time();
    global._vKeys.notify_keyval(t, $1, Clutter.KeyState.PRESSED);
    global._vKeys.notify_keyval(t + 20000, $1, Clutter.KeyState.RELEASED); true" >/dev/null ||
    fail "the key $1 could not be pressed"
  sleep 0.3
}
press() { local k; for k in "$@"; do key "$(keysym "$k")"; done; }
type_text() { # ASCII: a character's keysym is its code
  local i c
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    key "$(printf '0x%x' "'$c")"
  done
}
pointer_to() { # x, y on the screen
  shell "global._vPointer.notify_absolute_motion(GLib.get_monotonic_time(), $1, $2); true" >/dev/null
}
click_scene() {
  pointer_to "$(screen_x "$1")" "$(screen_y "$2")"
  sleep 0.2
  shell "const t = GLib.get_monotonic_time();
    global._vPointer.notify_button(t, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
    global._vPointer.notify_button(t + 20000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
    true" >/dev/null || fail "no click"
}
# Title, visible, focused, full screen, frame: one window a line.
windows() {
  shell "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_title()).map(w => {
      const r = w.get_frame_rect();
      return [w.get_title(), w.showing_on_its_workspace() && !w.minimized ? 1 : 0,
              w.has_focus() ? 1 : 0, w.is_fullscreen() ? 1 : 0,
              r.x + ',' + r.y + ',' + r.width + 'x' + r.height];
    })"
}
focused() { windows | awk -F'\t' '$3 == 1 { print $1 }'; }
visible() { windows | awk -F'\t' -v t="$1" 'index($1, t) && $2 == 1 { found = 1 } END { exit !found }'; }
main_full_screen() { windows | awk -F'\t' -v t="$main_title" 'index($1, t) && $4 == 1 { found = 1 } END { exit !found }'; }
describe_desktop() {
  echo "windows (title, visible, focused, full screen, frame):"
  windows
  echo "the shell's modal dialog: $(shell "Main.modalCount > 0 ? global.stage.key_focus?.toString() : 'none'")"
  gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.Screenshot false false "$work/failure.png" >/dev/null
}
screenshot() {
  gdbus call --session -d org.gnome.Shell.Screenshot -o /org/gnome/Shell/Screenshot \
    -m org.gnome.Shell.Screenshot.Screenshot false false "$work/$1.png" >/dev/null || fail "no screenshot"
}

# GNOME gives the keyboard to a window over a full-screen one.
keeps_full_screen=1
every_window "$reader" "$issue"
echo "every window of the reader answers on GNOME ($mode)"
