#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The demo with a screen reader's bus up: what AT-SPI shows of it, checked
# by accessibility.py.
#   accessibility.sh READER DEMO_DIR
set -u
reader=$1 issue=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
start_x
# A session bus of the test's own with the accessibility bus on it, as on
# a desktop where a screen reader runs.
read -r bus buspid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
export DBUS_SESSION_BUS_ADDRESS=$bus
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
helpers="$! $buspid"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_reader "$reader" "$issue"
/usr/bin/python3 "$here/accessibility.py" || fail "the reader through AT-SPI"
import -window root "$work/accessibility.png" 2>/dev/null
echo "passed"
