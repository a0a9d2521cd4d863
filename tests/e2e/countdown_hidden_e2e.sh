#!/usr/bin/env bash
# A countdown ends on time while the panel is hidden. The real program starts from a settings file
# holding a running timer whose end is a little over two minutes ahead, with the panel in the top
# placement, which starts hidden (started again with a longer countdown when a slow start left less
# than two minutes of it); the panel stays unmapped for at least two minutes, then maps
# itself within seconds of the timer's end, raises the timer's notice and chimes on a running audio
# context, and saves the timer as done. Prints how late the panel came; keeps a screenshot.
#   countdown_hidden_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh" countdown-e2e
source "$here/countdown_steps.sh"
source "$here/floating_steps.sh"

# The countdown is a little over two minutes long; a start slow enough to leave less than two
# minutes of it once the panel is hidden starts the program again with a longer one.
start_with_countdown '{"place": "top"}' 135000 120000 \
  '"data": {"folders": {}, "lists": {}, "items": {}, "notes": {}}' top_panel_hidden
echo "panel hidden $(( end_at - $(now_ms) )) ms before the countdown's end"

# On a desktop another program holds the focus when the countdown ends. Without a window manager
# the focus would rest on the root window, and taking it from there bounces the panel's focus in,
# out and in again as it maps: a top panel hides when it loses the focus.
open_other_window
xdotool windowfocus --sync "$other_window"

expect_shown_at_end "$end_at" "a hidden panel" panel_mapped

wait_for 30 grep -q "CONSOLE INFO \[vindle\] notice: ¡Fideos!$" "$work/log" || fail "the timer's notice was not raised"
wait_for 30 grep -q "CONSOLE INFO \[vindle\] chime aviso: audio running$" "$work/log" ||
  fail "the chime's audio context is not running: $(grep -o 'chime .*' "$work/log" || echo 'no chime')"
grep -c "notice: ¡Fideos!$" "$work/log" | grep -qx 1 || fail "the timer's notice was raised more than once"

wait_for 30 saved_is 's["timers"][0]["done"] and s["timers"][0]["left"] == 0' True || fail "the ended timer was not saved as done"

# The panel shown by the countdown holds the focus it was given (a top panel that lost it would hide).
wait_for 30 panel_focus_settled || fail "the panel shown at the end did not keep the focus"
panel_mapped || fail "the panel did not stay shown"
shoot e2e-countdown-hidden.png
kill -0 "$pid" || fail "the program ended"
echo "PASS"
