# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on the desktops people run, driven by real keys and clicks: a
# script per desktop starts it and defines how keys are typed, the pointer
# clicked and windows seen there, then calls every_window, which walks the
# table below. Each window must come up in front with the keyboard, answer
# Esc, and give the keyboard back to a full-screen main window; the reader
# must never trap its user and leave nothing running when it ends.
#
# A desktop script defines:
#   press KEY...        keys by their X names (Escape, Return, Tab, space)
#   type_text TEXT
#   click_scene X Y     a click at a point of the 800x600 screen
#   focused             the title of the window that has the keyboard
#   visible TITLE       whether a window of that title is on screen
#   main_full_screen    whether the main window is full screen
#   screenshot NAME     the whole screen into $work/NAME.png
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

main_title="ukázkové"

# Waits until the window with a title holding the text has the keyboard.
wait_focused() { # title, what
  for _ in $(seq 75); do
    [[ "$(focused)" == *"$1"* ]] && return 0
    sleep 0.2
  done
  fail "$2 (the keyboard is with \"$(focused)\")"
}
wait_closed() { # title, what
  for _ in $(seq 75); do
    visible "$1" || return 0
    sleep 0.2
  done
  fail "$2"
}
# The main window in front again: full screen, with the keyboard.
wait_main_back() { # what
  wait_focused "$main_title" "$1: the main window did not get the keyboard back"
  for _ in $(seq 50); do
    main_full_screen && return 0
    sleep 0.2
  done
  fail "$1: the main window is not full screen again"
}
# Something other than black at a point of the 800x600 screen.
not_black() { # name, x, y
  local v
  v=$(convert "$work/$1.png" -crop "1x1+$(screen_x "$2")+$(screen_y "$3")" \
    -format '%[fx:int(255*(r+g+b))]' info:)
  [ "${v:-0}" -gt 0 ]
}
until_not_black() { # what, name, x, y
  for _ in $(seq 40); do
    screenshot "$2"
    not_black "$2" "$3" "$4" && return 0
    sleep 0.25
  done
  fail "$1"
}
# The screen point of a point of the 800x600 screen on a 1920x1080 output:
# 1.8 times, centred.
screen_x() { echo $(($1 * 18 / 10 + 240)); }
screen_y() { echo $(($1 * 18 / 10)); }

# CPU seconds (user and system) the reader has used.
cpu_seconds() {
  awk '{ printf "%.2f", ($14 + $15) / 100 }' "/proc/$pid/stat"
}

# Whether a program the reader started (a D-Bus daemon, dbus-launch) still
# runs: what the reader starts carries its environment, marked for the test.
reader_left() { # program name
  local p
  for p in $(pgrep -x "$1"); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "VELLORA_TEST_READER=$work" && return 0
  done
  return 1
}

start_reader_on_desktop() { # reader, issue
  VELLORA_TEST_READER=$work "$1" --issue "$2" /develope >"$work/reader.log" 2>&1 &
  pid=$!
  wait_focused "Vellora Multimedia Player" "the intro picture did not come up with the keyboard"
  until_not_black "the intro picture is not drawn" intro 400 300
  # No tug of war over full screen while the intro shows: the reader idles.
  local before
  before=$(cpu_seconds)
  sleep 2
  awk -v a="$before" -v b="$(cpu_seconds)" 'BEGIN { exit !(b - a < 0.5) }' ||
    fail "the reader kept busy while the intro showed ($before s, then $(cpu_seconds) s of CPU)"
  for _ in $(seq 10); do
    click_scene 400 300
    sleep 1
    [[ "$(focused)" == *"$main_title"* ]] && break
  done
  wait_main_back "the intro's click"
  until_not_black "the navigation screen is black after the intro" navigation 100 30
}

# Opens, checks and closes each window the demo has: how it opens, the
# title, and what closes it.
every_window() { # reader, issue
  local reader=$1 issue=$2
  audio_cd
  start_reader_on_desktop "$reader" "$issue"
  # The archive link is on the links page.
  read -r ax ay < <(link_at odkazy.txt ARCHIV)
  local how x y title
  while read -r how x y title; do
    case $how in
      item) click_scene "$x" "$y" ;;
      link) click_scene 100 361; sleep 1; click_scene "$ax" "$ay" ;;
    esac
    wait_focused "$title" "$title did not come up with the keyboard"
    screenshot "window-${x}-${y}"
    visible "$title" || fail "$title has the keyboard but is not on screen"
    # Where a window over the magazine gets the keyboard as it is, the
    # magazine does not jump out of full screen for it.
    [ "${keeps_full_screen:-0}" = 1 ] && ! main_full_screen &&
      fail "the magazine left full screen while $title was up"
    if [ "$title" = "Dekomprimace souboru" ]; then
      # The archive chooser, from the dialog's browse button, and back.
      press Tab space
      wait_focused "Výběr archívu" "the archive chooser did not come up with the keyboard"
      press Escape
      wait_closed "Výběr archívu" "Esc did not close the archive chooser"
      wait_focused "$title" "the archive dialog did not get the keyboard back"
    fi
    press Escape
    wait_closed "$title" "Esc did not close $title"
    wait_main_back "$title closed"
  done <<'TABLE'
item 40 410 Nastavení diskmagu
item 40 436 Vellora CD
item 40 384 Vellora Multimedia Player
item 40 462 Vellora E-mailer
item 40 488 Vellora Phone
link 0 0 Dekomprimace souboru
TABLE

  # The question on the way out, answered No and then Yes.
  press Escape
  wait_focused "Ukončení diskmagu" "Esc showed no question with the keyboard"
  screenshot question
  press Escape
  wait_closed "Ukončení diskmagu" "Esc did not answer the question"
  wait_main_back "the question answered No"

  # F11: the reader in a window of its own, which keeps the keyboard and
  # still brings its questions up in front; F11 again: the whole screen.
  # The choice is kept for the next start. Without a window manager a
  # window has nothing to frame or focus it: only full screen is tried.
  if [ "$mode" != bare ]; then
    press F11
    for _ in $(seq 50); do main_full_screen || break; sleep 0.2; done
    main_full_screen && fail "F11 left the reader full screen"
    wait_focused "$main_title" "the reader in a window lost the keyboard"
    grep -q '^Windowed=1' "$XDG_CONFIG_HOME/Mossbridge/RuzoRav Uzerov.conf" ||
      fail "the window was not kept in the preferences"
    screenshot windowed
    press Escape
    wait_focused "Ukončení diskmagu" "Esc in a window showed no question with the keyboard"
    press Escape
    wait_closed "Ukončení diskmagu" "Esc did not answer the question over the window"
    wait_focused "$main_title" "the window did not get the keyboard back"
    press F11
    wait_main_back "F11 back to the whole screen"
  fi

  # The search field takes the keys while it is open, and its hit opens
  # marked on the page; Esc gives the keys back to the screen.
  type_text "/"
  sleep 0.5
  type_text "sloupce leveho"
  sleep 0.5
  press Return
  sleep 1
  screenshot search
  [ "$(convert "$work/search.png" -fill black +opaque "rgb(255,220,0)" -fill white \
    -opaque "rgb(255,220,0)" -format "%[fx:round(mean*w*h)]" info:)" -gt 10 ] ||
    fail "the search's hit is not marked on the page"
  press Escape
  wait_main_back "the search field closed"

  # The boss word, typed with Shift, hides the magazine behind the decoy,
  # which has the keys.
  type_text BOSS
  wait_focused "Running..." "the boss word showed no decoy with the keyboard"
  visible "$main_title" && fail "the magazine stayed on screen beside the decoy"
  press Escape
  wait_closed "Running..." "Esc did not close the decoy"
  wait_main_back "the decoy closed"

  press Escape
  wait_focused "Ukončení diskmagu" "Esc showed no question the second time"
  press Return
  expect_clean_end "Yes in the question"
  reader_left dbus-daemon && fail "the reader left a D-Bus daemon running"
  reader_left dbus-launch && fail "the reader left dbus-launch running"
  return 0
}
