#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a test program in an X server of its own: in_x_server.sh PROGRAM...
. "$(dirname "$0")/lib.sh"
start_x
"$@"
