#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The reader on the shipped demo issue, its data pack unpacked through the
# unpacking helper at start: the intro picture and the main window come up
# from what was unpacked, and Esc answered with Yes ends the reader cleanly.
#   shipped_issue.sh READER ISSUE_DIR
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x
start_reader "$reader" "$issue" shipped
xdotool search --name "Chyba při otevírání archívu" >/dev/null 2>&1 && fail "the pack did not open"
# What was unpacked shows and plays.
issue_on_screen
ask_to_end
xdotool key Return
expect_clean_end "Yes to the question"
echo "the shipped issue opens through the helper"
