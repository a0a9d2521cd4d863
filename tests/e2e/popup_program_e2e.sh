#!/usr/bin/env bash
# The real program's popup window beside a collapsed auto-hide panel on the right edge. The search
# button of the rail opens the palette in the popup window; typing resizes the window; Enter runs
# the chosen entry and hides the popup, and the panel, whose focus-loss rule held still while the
# popup was up, slides back again once it loses the focus afterwards. A focus change to another
# window hides the popup the same way. The add and account menus open beside the rail, and a popup
# shown again after Escape closed it answers its first key. Screenshots
# of the palette and both menus are kept in ARTEFACTS.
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
wait_for 40 grep -q "page ready: popup$" "$work/log" || fail "the popup page did not say ready"
open_other_window

panel=$(mapped_vindle_except) || fail "no mapped panel"
wait_for 10 has_width "$panel" 6 || fail "the auto-hide panel did not start as its edge strip"
read -r _ screen_h <<<"$(xdotool getdisplaygeometry)"

# Pointing at the strip slides the panel out: the rail with today's view beside it.
reveal() {
  xdotool mousemove --sync 2557 700
  wait_for 10 bash -c "[ \$(xwininfo -id $panel | awk '/Width:/ {print \$NF}') -gt 6 ]" || fail "the strip did not reveal the panel"
  sleep 0.5
  read -r pw ph px py <<<"$(geometry "$panel")"
  # The rail is the panel's last 76 px (inside its 1 px border); its buttons sit at fixed heights.
  rail_x=$((px + pw - 1 - 38))
  search_y=$((py + 1 + 106))
  create_y=$((search_y + 48))
  account_y=$((py + ph - 1 - 31))
}
# The panel's width is the same over a second.
panel_still() { local w; w=$(width_of "$panel"); sleep 1; [ "$(width_of "$panel")" = "$w" ]; }
popup_window() { mapped_vindle_except "$panel"; }
popup_shown() { popup=$(popup_window); }
popup_gone() { ! popup_window >/dev/null; }

# --- The palette: opened from the rail, placed at 14 % of the screen's height, centred.
reveal
revealed_width=$pw
click_at "$rail_x" "$search_y"
wait_for 10 popup_shown || fail "the search button did not show the popup window"
read -r w h x y <<<"$(geometry "$popup")"
[ "$w" -eq 604 ] || fail "the palette's window is $w wide, not 560 + 44"
[ "$x" -eq $(((2560 - w) / 2)) ] && [ "$y" -eq $((screen_h * 14 / 100 - 22)) ] || fail "the palette sits at $x,$y"
sleep 1.2
has_width "$panel" "$revealed_width" || fail "the panel slid back while the popup was open"
shoot e2e-program-palette.png

# Typing changes the rows, and the window follows their height.
first_h=$h
xdotool type --delay 40 "zzzz"
wait_for 5 bash -c "[ \$(xwininfo -id $popup | awk '/Height:/ {print \$NF}') -lt $first_h ]" || fail "no results did not shrink the palette"
grep -q "invoke popup: resize_popup$" "$work/log" || fail "the popup page did not ask to be resized"
xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace
wait_for 5 bash -c "[ \$(xwininfo -id $popup | awk '/Height:/ {print \$NF}') -eq $first_h ]" || fail "the palette did not grow back"

# Enter runs the chosen entry (the theme), shows the panel and hides the popup.
saved_is 's["settings"]["theme"]' light || fail "the seeded theme is not light"
shows_before=$(log_count "invoke main: set_panel_visible$")
xdotool type --delay 40 "cambiar el tema"
xdotool key Return
wait_for 5 popup_gone || fail "Enter did not hide the popup"
wait_for 5 saved_is 's["settings"]["theme"]' dark || fail "Enter did not run the chosen entry"
[ "$(log_count "invoke main: set_panel_visible$")" -gt "$shows_before" ] || fail "the panel was not shown before the entry ran"
has_width "$panel" "$revealed_width" || fail "the panel changed while the entry ran"

# "popup-closed" cleared the open flag: losing the focus now slides the panel back.
sleep 0.5
focus_other_window
wait_for 5 has_width "$panel" 6 || fail "after the popup closed, losing the focus did not slide the panel back"

# --- A focus change to another window hides the palette the same way.
reveal
click_at "$rail_x" "$search_y"
wait_for 10 popup_shown || fail "the palette did not open a second time"
sleep 0.5
focus_other_window
wait_for 5 popup_gone || fail "the palette stayed when another window took the focus"
has_width "$panel" "$revealed_width" || fail "the panel slid back while the popup was closing"
sleep 0.5
xdotool windowfocus --sync "$panel"
focus_other_window
wait_for 5 has_width "$panel" 6 || fail "the panel's open flag stayed set after the popup hid"

# --- The add and account menus open beside the rail, to its left (the panel is on the right).
menu_beside_rail() {
  local what=$1 half=$2 shot=$3
  wait_for 10 popup_shown || fail "the $what menu did not open"
  sleep 0.5
  read -r w h x y <<<"$(geometry "$popup")"
  # The content (22 px inside the window) ends 12 px left of the button that opened it.
  [ $((x + w - 22)) -eq $((rail_x - half - 12)) ] || fail "the $what menu's right edge is at $((x + w - 22))"
  shoot "$shot"
}
reveal
click_at "$rail_x" "$create_y"
menu_beside_rail add 22 e2e-program-add-menu.png
xdotool key Escape
wait_for 5 popup_gone || fail "Escape did not close the add menu"
# The focus the menu held goes back through the panel, which may slide back a moment later: on a
# busy machine that comes after the next reveal, and the click lands on the bare strip.
wait_for 10 panel_still || fail "the panel kept moving after the add menu closed"
reveal
click_at "$rail_x" "$account_y"
menu_beside_rail account 18 e2e-program-account-menu.png
focus_other_window
wait_for 5 popup_gone || fail "the account menu stayed when another window took the focus"

# A popup last closed by a key takes the first key of its next showing: one Escape closes it.
wait_for 5 has_width "$panel" 6 || fail "the panel did not slide back after the account menu hid"
reveal
click_at "$rail_x" "$create_y"
wait_for 10 popup_shown || fail "the add menu did not open again"
sleep 0.5
xdotool key Escape
wait_for 5 popup_gone || fail "the first Escape after the popup was shown again did not reach its page"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
