# Helpers of the display tests that drive the program's floating windows: finding our windows by
# title, reading their geometry and map state, pointing and clicking with xdotool, a window of
# another program to hand the focus to, and reading the saved state. Sourced after program_env.sh.

# Our top-level windows with a title ("Vindle" for the panel, the popup and the island).
windows_titled() { xwininfo -root -children | grep -F "\"$1\": (\"vindle\" \"Vindle\")" | awk '{print $1}' || true; }
viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }
unmapped() { xwininfo -id "$1" | grep -q "Map State: IsUnMapped"; }
# "W H X Y" of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h, x, y}'
}
width_of() { geometry "$1" | cut -d' ' -f1; }
height_of() { geometry "$1" | cut -d' ' -f2; }
has_width() { [ "$(width_of "$1")" = "$2" ]; }

# The one mapped window titled "Vindle" other than those given.
mapped_vindle_except() {
  local id skip
  for id in $(windows_titled Vindle); do
    for skip in "$@"; do [ "$id" = "$skip" ] && continue 2; done
    if viewable "$id"; then echo "$id"; return 0; fi
  done
  return 1
}

# The panel mapped: the island and the popup share its title, but unlike it they stay off the
# taskbar. A top panel starts hidden: top_panel_hidden is true once the page has hidden it.
panel_mapped() {
  local id
  for id in $(windows_titled Vindle); do
    viewable "$id" || continue
    xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || return 0
  done
  return 1
}
top_panel_hidden() { grep -q "invoke main: set_panel_visible$" "$work/log" && ! panel_mapped; }

# Clicks at X Y with the real pointer. A pointer already there is not moved: over a window,
# xdotool's --sync waits 15 s for a motion that never comes.
click_at() {
  if [[ $(xdotool getmouselocation) == "x:$1 y:$2 "* ]]; then
    xdotool click 1
  else
    xdotool mousemove --sync "$1" "$2" click 1
  fi
}

# A window of another program; handing it the focus is what a window manager does on a click.
other_window=
open_other_window() {
  xmessage -geometry 320x120+60+700 "Otra aplicación" 2>/dev/null &
  more_pids+=($!)
  wait_for 60 bash -c 'xdotool search --class Xmessage >/dev/null' || fail "the other window did not appear"
  other_window=$(xdotool search --class Xmessage | head -1)
}
focus_other_window() {
  click_at 200 760
  xdotool windowfocus --sync "$other_window"
}

# A value of the saved state, by a Python expression over `s` (the "state" object).
saved() {
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1]))["state"]; print(eval(sys.argv[2]))' \
    "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" "$1"
}
saved_is() { [ "$(saved "$1")" = "$2" ]; }
log_count() { grep -c "$1" "$work/log" || true; }

shoot() { import -window root "$artefacts/$1"; }

# The focus of the panel's window as the program last reported it is "focused": a loss that
# followed the panel's showing has been reported by now (the program reports one only once the
# focus has stayed away a moment, and logs it).
panel_focus_settled() {
  [ "$(grep -oE "window (focused|blurred): main$" "$work/log" | tail -1)" = "window focused: main" ]
}
