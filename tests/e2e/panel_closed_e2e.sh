#!/usr/bin/env bash
# A panel closed the way a window manager's close button does (the program hides it without the
# page asking) comes back when something later shows it. The real program starts past onboarding
# with a countdown ending about 25 s ahead; the panel is closed, stays unmapped until the
# countdown ends, then maps itself within 2 s and raises the timer's notice. Closed again,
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

end_at=$(( $(now_ms) + 25000 ))
seed_countdown '{}' "$end_at" 25000

"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 40 grep -q "invoke main: shortcut.register$" "$work/log" || fail "the panel registered no global shortcut"
panel=$(mapped_vindle_except) || fail "no mapped panel"

close_panel() {
  python3 "$here/close_window.py" "$panel"
  wait_for 5 unmapped "$panel" || fail "closing did not hide the panel"
  # Longer than the page waits before it believes a report of its visibility.
  sleep 1
}

# --- Closed, then shown by the countdown's end.
close_panel
[ $(( end_at - $(now_ms) )) -ge 5000 ] || fail "the program took too long to start: the panel was closed less than 5 s before the end"
expect_shown_at_end "$end_at" "a closed panel" viewable "$panel"
wait_for 5 grep -q "CONSOLE INFO \[vindle\] notice: ¡Fideos!$" "$work/log" || fail "the timer's notice was not raised"
sleep 1
viewable "$panel" || fail "the panel did not stay shown"
shoot e2e-panel-closed-countdown.png

# --- Closed, then the toggle shortcut shows it at the first press.
close_panel
xdotool key ctrl+alt+t
wait_for 5 viewable "$panel" || fail "Ctrl+Alt+T did not show the closed panel at the first press"

# --- Hidden by the page, shown by a second start: the toggle shortcut hides it at the first press.
xdotool key ctrl+alt+t
wait_for 5 unmapped "$panel" || fail "Ctrl+Alt+T did not hide the panel"
timeout 5 "$binary" >"$work/second.log" 2>&1 || fail "second launch: exit $? ($(cat "$work/second.log"))"
wait_for 5 viewable "$panel" || fail "a second start did not show the hidden panel"
sleep 1
xdotool key ctrl+alt+t
wait_for 5 unmapped "$panel" || fail "Ctrl+Alt+T did not hide the panel a second start had shown"

kill -0 "$pid" || fail "the program ended"
echo "PASS"
