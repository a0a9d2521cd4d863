#!/usr/bin/env bash
# A panel closed the way a window manager's close button does (the program hides it without the
# page asking) comes back when something later shows it. The real program starts past onboarding
# with a countdown ending about 25 s ahead; the panel is closed, stays unmapped until the
# countdown ends, then maps itself within seconds and raises the timer's notice. Closed again,
# Ctrl+Alt+T shows it at the first press. Then the other way round: hidden with Ctrl+Alt+T and
# shown by a second start of the program, Ctrl+Alt+T hides it at the first press. Prints how late
# the panel came; keeps a screenshot in ARTEFACTS.
#   panel_closed_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artefacts"

source "$here/program_env.sh" panel-closed-e2e
source "$here/floating_steps.sh"
source "$here/countdown_steps.sh"

shortcuts_registered() { grep -q "invoke main: shortcut.register$" "$work/log"; }
start_with_countdown '{}' 25000 12000 "" shortcuts_registered
wait_for 60 mapped_vindle_except >/dev/null || fail "no mapped panel"
panel=$(mapped_vindle_except)

# The page believes a report of its visibility only once it has settled, and says so in the log.
from_outside() { [ "$(log_count "CONSOLE INFO \[vindle\] panel: window $1 from outside$")" -gt "$2" ]; }
close_panel() {
  local before
  before=$(log_count "CONSOLE INFO \[vindle\] panel: window hidden from outside$")
  python3 "$here/close_window.py" "$panel"
  wait_for 30 unmapped "$panel" || fail "closing did not hide the panel"
  wait_for 30 from_outside hidden "$before" || fail "the page did not take the closed window as hidden"
}

# --- Closed, then shown by the countdown's end.
close_panel
[ $(( end_at - $(now_ms) )) -ge 2000 ] || fail "closing the panel took too long: it was closed less than 2 s before the end"
expect_shown_at_end "$end_at" "a closed panel" viewable "$panel"
wait_for 30 grep -q "CONSOLE INFO \[vindle\] notice: ¡Fideos!$" "$work/log" || fail "the timer's notice was not raised"
wait_for 30 panel_focus_settled || fail "the panel shown at the end did not keep the focus"
viewable "$panel" || fail "the panel did not stay shown"
shoot e2e-panel-closed-countdown.png

# --- Closed, then the toggle shortcut shows it at the first press.
close_panel
xdotool key ctrl+alt+t
wait_for 30 viewable "$panel" || fail "Ctrl+Alt+T did not show the closed panel at the first press"

# --- Hidden by the page, shown by a second start: the toggle shortcut hides it at the first press.
xdotool key ctrl+alt+t
wait_for 30 unmapped "$panel" || fail "Ctrl+Alt+T did not hide the panel"
shown_before=$(log_count "CONSOLE INFO \[vindle\] panel: window shown from outside$")
launch_again
wait_for 30 viewable "$panel" || fail "a second start did not show the hidden panel"
wait_for 30 from_outside shown "$shown_before" || fail "the page did not take the window a second start showed as shown"
xdotool key ctrl+alt+t
wait_for 30 unmapped "$panel" || fail "Ctrl+Alt+T did not hide the panel a second start had shown"

kill -0 "$pid" || fail "the program ended"
echo "PASS"
