# SPDX-License-Identifier: GPL-2.0-or-later
# The reader's settings, preferences and memory of where it stopped come
# from the test alone: none of the developer's (a stored pack password, a
# mail server, a code page, a place in the demo) reach it.
own_settings() { # folder of the test
  local v
  for v in $(env | sed -n 's/^\(VELLORA_[A-Z0-9_]*\)=.*/\1/p'); do unset "$v"; done
  export XDG_CONFIG_HOME=$1/config
  export XDG_STATE_HOME=$1/state
  export VELLORA_SETTINGS=$1/vellora.ini
}
