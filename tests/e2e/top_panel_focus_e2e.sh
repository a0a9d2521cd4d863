#!/usr/bin/env bash
# A top panel shown with no window manager stays shown. The real program starts in the top
# placement (the panel starts hidden) with a countdown ending about 20 s ahead, while the focus
# rests on the root window, as it does on a display without a window manager. When the countdown
# ends the panel maps itself and takes the focus, which the X server hands it, takes back and
# hands it again at once; the panel, which hides when it loses the focus, must stay shown. A real
# loss of the focus to another program's window still hides it. Keeps a screenshot in ARTEFACTS.
#   top_panel_focus_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artefacts"

source "$here/program_env.sh" top-panel-focus-e2e
source "$here/floating_steps.sh"
source "$here/countdown_steps.sh"

start_with_countdown '{"place": "top"}' 20000 3000 "" top_panel_hidden

expect_shown_at_end "$end_at" "a hidden top panel" panel_mapped
# Once the program has reported where the focus settled, a panel that lost it would be hiding.
wait_for 30 panel_focus_settled || fail "the top panel lost the focus it was shown with"
panel_mapped || fail "the top panel hid itself right after it was shown"
shoot e2e-top-panel-shown.png

open_other_window
xdotool windowfocus --sync "$other_window"
panel_gone() { ! panel_mapped; }
wait_for 30 panel_gone || fail "the top panel stayed shown after another window took the focus"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
