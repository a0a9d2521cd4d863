#!/usr/bin/env bash
# The real program's popup window beside a collapsed auto-hide panel on the right edge. The search
# button of the rail opens the palette in the popup window; typing resizes the window; Enter runs
# the chosen entry and hides the popup, the focus goes back to the panel, which held still while
# the popup was up and slides back once it loses the focus afterwards. A focus change to another
# window hides the popup, and the panel, which the pointer and the focus have left, slides back.
# The add and account menus open beside the rail; a menu closed by Escape gives the focus back to
# the panel, which stays out; and a popup shown again after Escape closed it answers its first key.
# Every step waits for what it can see (a window mapped, a line of the program's log), so a busy
# machine only makes it slower. Screenshots of the palette and both menus are kept in ARTEFACTS.
#   popup_program_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artefacts"

source "$here/program_env.sh" popup-e2e
source "$here/floating_steps.sh"
python3 "$here/seed_state.py" "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" \
  '{"side": "right", "mode": "autohide", "theme": "light"}' '{"collapsed": true}'

"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 120 grep -q "page ready: popup$" "$work/log" || fail "the popup page did not say ready"
open_other_window

wait_for 60 mapped_vindle_except >/dev/null || fail "no mapped panel"
panel=$(mapped_vindle_except)
wait_for 60 has_width "$panel" 6 || fail "the auto-hide panel did not start as its edge strip"
read -r _ screen_h <<<"$(xdotool getdisplaygeometry)"

# The panel's X window is wider than the strip and has kept its size and place over the polls of
# a second: the page is laid out at that size by then (a click on a page still laid out as the
# strip is lost). The page's layout has no outward sign but the window it fills, so its size
# holding still is what is waited for, poll by poll, not slept on.
steady_geometry= steady_since=
panel_out_steady() {
  local g
  g=$(geometry "$panel")
  if [ "${g%% *}" -le 6 ] || [ "$g" != "$steady_geometry" ]; then
    steady_geometry=$g steady_since=$SECONDS
    return 1
  fi
  [ $((SECONDS - steady_since)) -ge 1 ]
}
# Pointing at the strip slides the panel out: the rail with today's view beside it.
reveal() {
  xdotool mousemove --sync 2557 700
  wait_for 60 panel_out_steady || fail "the strip did not reveal the panel"
  read -r pw ph px py <<<"$(geometry "$panel")"
  # The rail is the panel's last 76 px (inside its 1 px border); its buttons sit at fixed heights.
  rail_x=$((px + pw - 1 - 38))
  search_y=$((py + 1 + 106))
  create_y=$((search_y + 48))
  account_y=$((py + ph - 1 - 31))
}
popup_window() { mapped_vindle_except "$panel"; }
popup_shown() { popup=$(popup_window); }
popup_gone() { ! popup_window >/dev/null; }
slid_back() { has_width "$panel" 6; }
# more_lines PATTERN N: the log holds more than N lines matching PATTERN.
more_lines() { [ "$(log_count "$1")" -gt "$2" ]; }
# The X server gives the keyboard to the popup window.
popup_has_focus() { [ "$(xdotool getwindowfocus)" = "$((popup))" ]; }
# open_popup_at X Y WHAT: a click that shows the popup window, which then has the keyboard focus.
open_popup_at() {
  click_at "$1" "$2"
  wait_for 60 popup_shown || fail "the $3 did not open"
  wait_for 60 popup_has_focus || fail "the $3 did not take the focus"
}
# The panel's side saw the popup close and where the focus went ("focus back" or "acting on ...").
released() { more_lines "CONSOLE INFO \[vindle\] panel: popup released, $1" "$2"; }
released_count() { log_count "CONSOLE INFO \[vindle\] panel: popup released, $1"; }

# --- The palette: opened from the rail, placed at 14 % of the screen's height, centred.
reveal
revealed_width=$pw
open_popup_at "$rail_x" "$search_y" "palette"
read -r w h x y <<<"$(geometry "$popup")"
[ "$w" -eq 604 ] || fail "the palette's window is $w wide, not 560 + 44"
[ "$x" -eq $(((2560 - w) / 2)) ] && [ "$y" -eq $((screen_h * 14 / 100 - 22)) ] || fail "the palette sits at $x,$y"
shoot e2e-program-palette.png

# Typing changes the rows, and the window follows their height.
first_h=$h
xdotool type --delay 40 "zzzz"
wait_for 60 bash -c "[ \$(xwininfo -id $popup | awk '/Height:/ {print \$NF}') -lt $first_h ]" || fail "no results did not shrink the palette"
grep -q "invoke popup: resize_popup$" "$work/log" || fail "the popup page did not ask to be resized"
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace
wait_for 60 bash -c "[ \$(xwininfo -id $popup | awk '/Height:/ {print \$NF}') -eq $first_h ]" || fail "the palette did not grow back"
# By now the panel's loss of the focus to the popup has long been heard, and held.
has_width "$panel" "$revealed_width" || fail "the panel slid back while the popup was open"

# Enter runs the chosen entry (the theme), shows the panel and hides the popup.
saved_is 's["settings"]["theme"]' light || fail "the seeded theme is not light"
shows_before=$(log_count "invoke main: set_panel_visible$")
back_before=$(released_count "focus back")
xdotool type --delay 40 "cambiar el tema"
xdotool key Return
wait_for 60 popup_gone || fail "Enter did not hide the popup"
wait_for 60 saved_is 's["settings"]["theme"]' dark || fail "Enter did not run the chosen entry"
[ "$(log_count "invoke main: set_panel_visible$")" -gt "$shows_before" ] || fail "the panel was not shown before the entry ran"
wait_for 60 released "focus back" "$back_before" || fail "closing the palette did not give the panel the focus back"
wait_for 60 panel_focus_settled || fail "the panel did not get the focus after the palette closed"
has_width "$panel" "$revealed_width" || fail "the panel changed while the entry ran"

# The popup no longer holds the panel: losing the focus now slides it back.
focus_other_window
wait_for 60 slid_back || fail "after the popup closed, losing the focus did not slide the panel back"

# --- A focus change to another window hides the palette the same way; the panel, which the
# pointer and the focus have left meanwhile, slides back once the popup no longer holds it.
reveal
open_popup_at "$rail_x" "$search_y" "palette (a second time)"
acting_before=$(released_count "acting on")
focus_other_window
wait_for 60 popup_gone || fail "the palette stayed when another window took the focus"
wait_for 60 released "acting on" "$acting_before" || fail "the panel's side did not see the palette close"
wait_for 60 slid_back || fail "the panel stayed out after its popup closed with the pointer and the focus elsewhere"

# --- The add and account menus open beside the rail, to its left (the panel is on the right).
menu_beside_rail() {
  local what=$1 y=$2 half=$3 shot=$4
  open_popup_at "$rail_x" "$y" "$what menu"
  read -r w h x y <<<"$(geometry "$popup")"
  # The content (22 px inside the window) ends 12 px left of the button that opened it.
  [ $((x + w - 22)) -eq $((rail_x - half - 12)) ] || fail "the $what menu's right edge is at $((x + w - 22))"
  shoot "$shot"
}
reveal
menu_beside_rail add "$create_y" 22 e2e-program-add-menu.png
back_before=$(released_count "focus back")
xdotool key Escape
wait_for 60 popup_gone || fail "Escape did not close the add menu"
# The focus the menu held goes back to the panel, which stays out.
wait_for 60 released "focus back" "$back_before" || fail "closing the add menu did not give the panel the focus back"
wait_for 60 panel_focus_settled || fail "the panel did not get the focus after the add menu closed"
has_width "$panel" "$revealed_width" || fail "the panel slid back after Escape closed the add menu"

menu_beside_rail account "$account_y" 18 e2e-program-account-menu.png
focus_other_window
wait_for 60 popup_gone || fail "the account menu stayed when another window took the focus"
wait_for 60 slid_back || fail "the panel did not slide back after the account menu hid"

# A popup last closed by a key takes the first key of its next showing: one Escape closes it.
reveal
open_popup_at "$rail_x" "$create_y" "add menu (again)"
xdotool key Escape
wait_for 60 popup_gone || fail "the first Escape after the popup was shown again did not reach its page"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
