#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The e-mail and phone windows of the reader on the demo issue, typed into
# with real keys in a real X server: a letter with Czech letters goes to a
# local mail server, a number is dialled with Return into a modem on a
# pseudo-terminal, and Esc closes each window without asking to end the
# reader.
reader=$1
issue=$2
. "$(dirname "$0")/lib.sh"
start_x

# A mail server on a free loopback port that keeps each message in a maildir.
smtp_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# Debian's own Python, which has the server.
helper /usr/bin/python3 -m aiosmtpd -n -l "127.0.0.1:$smtp_port" -c aiosmtpd.handlers.Mailbox "$work/mail"
# The modem: the reader writes to one end of a pseudo-terminal pair, the
# test reads the other.
helper socat pty,raw,echo=0,link="$work/modem" pty,raw,echo=0,link="$work/line"
for _ in $(seq 50); do
  [ -e "$work/line" ] && python3 -c "import socket; socket.create_connection(('127.0.0.1', $smtp_port))" 2>/dev/null && break
  sleep 0.2
done
[ -e "$work/line" ] || fail "socat made no pseudo-terminal"
helper sh -c "exec cat '$work/line' >'$work/heard'"
export VELLORA_SMTPHOST=127.0.0.1 VELLORA_SMTPPORT=$smtp_port
VELLORA_COM4=$(readlink -f "$work/modem")
export VELLORA_COM4

start_reader "$reader" "$issue"

# ---- the e-mail window
# xdotool types a letter missing from the keyboard map by mapping a spare
# key for it first; typed faster, a letter can arrive before its mapping.
click_at 40 462
wait_shown "Vellora E-mailer" "the e-mail item showed no window"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 80 "Jiří Čermák"
xdotool key Tab
xdotool type --delay 80 "jiri@example.org"
xdotool key Tab
xdotool type --delay 80 "Příliš žluťoučký kůň"
xdotool key Tab
xdotool type --delay 80 "Dobrý den,"
# Return belongs to the text: a new line, nothing sent.
xdotool key Return
xdotool type --delay 80 ".tečka na začátku"
xdotool key Return
xdotool type --delay 80 "úpěl ďábelské ódy."
sleep 0.5
shot typed
[ -n "$(ls "$work/mail/new" 2>/dev/null)" ] && fail "Return in the text sent the e-mail"
shown "Ukončení diskmagu" && fail "typing reached the main window"

xdotool key alt+p # "&Poslat e-mail"
for _ in $(seq 100); do
  # A desktop without a network connection asks first; the default is Yes.
  if shown "Pracujete OFF-LINE"; then xdotool key Return; fi
  shown "E-mail byl odeslán" && break
  sleep 0.2
done
shown "E-mail byl odeslán" || fail "no box said the e-mail was sent"
xdotool key Return
wait_gone "Vellora E-mailer" "the e-mail window stayed after the send"
python3 - "$work/mail/new" <<'PY' || fail "the server got another message than was typed"
import email, email.policy, os, sys
folder = sys.argv[1]
names = os.listdir(folder)
assert len(names) == 1, names
with open(os.path.join(folder, names[0]), 'rb') as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
assert m['From'].addresses[0].display_name == 'Jiří Čermák', m['From']
assert m['From'].addresses[0].addr_spec == 'redakce@example.org', m['From']
assert m['Reply-To'].addresses[0].addr_spec == 'jiri@example.org', m['Reply-To']
assert str(m['Subject']) == 'LUMA>> Příliš žluťoučký kůň', m['Subject']
body = m.get_content().replace('\r\n', '\n')
assert body == 'Dobrý den,\n.tečka na začátku\núpěl ďábelské ódy.\n', repr(body)
PY

# Esc in the e-mail window closes it and keeps what was typed.
click_at 40 462
wait_shown "Vellora E-mailer" "the e-mail window did not open again"
sleep 0.5
xdotool key Escape
wait_gone "Vellora E-mailer" "Esc did not close the e-mail window"
no_quit_question "Esc in the e-mail window"

# ---- the phone window: the first run dials on COM 4 by tone
click_at 40 488
wait_shown "Vellora Phone" "the phone item showed no window"
sleep 0.5
xdotool type --delay 80 "0123 456"
xdotool key Return # Vytočit is the default button
for _ in $(seq 50); do grep -q "ATX3DT" "$work/heard" && break; sleep 0.2; done
printf 'ATX3DT0123 456\r\n' | cmp -s - "$work/heard" ||
  fail "the modem heard $(od -c "$work/heard" | head -3), not the dial line"
xdotool key Return # now Zavěsit: hang up
for _ in $(seq 50); do grep -q "ATH" "$work/heard" && break; sleep 0.2; done
printf 'ATX3DT0123 456\r\nATH\r\n' | cmp -s - "$work/heard" || fail "Return did not hang up"
xdotool key Escape
wait_gone "Vellora Phone" "Esc did not close the phone window"
no_quit_question "Esc in the phone window"
# Closed by Esc, the window stores its port and dialling.
conf="$XDG_CONFIG_HOME/Mossbridge/RuzoRav Uzerov.conf"
for _ in $(seq 25); do grep -q "ComPort=4" "$conf" 2>/dev/null && break; sleep 0.2; done
grep -q "ComPort=4" "$conf" && grep -q "Dial=Tone" "$conf" ||
  fail "closing the phone window stored no port and dialling"

# The main window has the keyboard again: Esc asks.
xdotool key Escape
wait_shown "Ukončení diskmagu" "Esc on the navigation screen asked nothing"
xdotool key Return
expect_clean_end "Yes to the question"
echo "the e-mail and phone windows take typing"
