#!/usr/bin/env bash
# The real program's global shortcuts, tray reactions, quick capture, toasts window and island.
# First a panel folded to its rail and docked on the right edge: Ctrl+Alt+N opens quick capture
# centred on the panel's monitor at 18 % of its height, typing and Enter store a task and hide the
# box, and the notice appears in the toasts window left of the rail; Ctrl+Alt+T hides and shows
# the panel; the tray's "Pausar" leaves a local-only user's status alone, and "Nueva nota"
# opens a new note in the expanded panel. Then the top placement: the
# island shows a running countdown, resent every second, and a notice under the pill while the
# toasts window stays hidden. Screenshots of quick capture, the toasts window and the island with
# a notice are kept in ARTEFACTS.
#   floating_program_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artefacts"

source "$here/program_env.sh" floating-e2e
source "$here/floating_steps.sh"
source "$here/tray_menu.sh"
store="$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
python3 "$here/seed_state.py" "$store" '{"side": "right", "mode": "docked", "theme": "light"}' '{"collapsed": true}'

trayer --edge top --align left --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
more_pids+=($!)

start_program() {
  : >"$work/log"
  "$binary" >"$work/log" 2>&1 &
  pid=$!
  wait_for 120 grep -q "page ready: island$" "$work/log" || fail "the floating pages did not say ready"
  wait_for 60 grep -q "invoke main: shortcut.register$" "$work/log" || fail "the panel registered no global shortcut"
  wait_for 60 floating_windows_made || fail "the quick capture and toasts windows are missing"
}
floating_windows_made() {
  quick=$(windows_titled "Captura rápida")
  toasts=$(windows_titled "Avisos de Vindle")
  [ -n "$quick" ] && [ -n "$toasts" ]
}
has_focus() { [ "$(xdotool getwindowfocus)" = "$(($1))" ]; }

# Ctrl+Alt+N, some text and Enter: the box shows where it belongs, stores the task and hides.
capture() {
  xdotool key ctrl+alt+n
  wait_for 60 viewable "$quick" || fail "Ctrl+Alt+N did not show quick capture"
  read -r w h x y <<<"$(geometry "$quick")"
  [ "$x" -eq $(((2560 - w) / 2)) ] && [ "$y" -eq $((1440 * 18 / 100)) ] || fail "quick capture sits at $x,$y"
  wait_for 60 has_focus "$quick" || fail "quick capture did not take the keyboard"
  xdotool type --delay 40 "$1"
  [ -z "${2:-}" ] || shoot "$2"
  xdotool key Return
  wait_for 60 unmapped "$quick" || fail "Enter did not hide quick capture"
}

# --- Panel folded to its rail, docked on the right.
start_program
panel=$(mapped_vindle_except) || fail "no mapped panel"
read -r pw ph px py <<<"$(geometry "$panel")"
[ "$((px + pw))" -eq 2560 ] || fail "the panel is not on the right edge"

# The notice lives 4.2 s from its making, which on a busy machine can end before the test has
# waited out the save; a watcher started before the capture notes the toasts window's showing.
(wait_for 180 viewable "$toasts" && : >"$work/toasts-shown") &
more_pids+=($!)
capture "Comprar pan" e2e-program-quick-capture.png
wait_for 60 saved_is '[i["title"] for i in s["data"]["items"].values() if i["listId"] == "l1"][-1]' "Comprar pan" ||
  fail "the captured task was not stored in the first task list"
wait_for 60 test -e "$work/toasts-shown" || fail "the notice did not appear in the toasts window"
# The stack (22 px inside the window) ends 10 px left of the panel, 12 px above its bottom edge,
# once the window has its place (the checks that follow a placement may still be moving it).
toasts_beside_panel() {
  read -r w h x y <<<"$(geometry "$toasts")"
  [ $((x + w - 22)) -eq $((px - 10)) ] && [ $((y + h - 22)) -eq $((py + ph - 12)) ]
}
wait_for 60 toasts_beside_panel || fail "the toasts window's stack ends at $((x + w - 22)),$((y + h - 22)), not left of the rail above its foot"
shoot e2e-program-toasts-window.png

# Ctrl+Alt+T hides the panel and shows it again.
xdotool key ctrl+alt+t
wait_for 60 unmapped "$panel" || fail "Ctrl+Alt+T did not hide the panel"
xdotool key ctrl+alt+t
wait_for 60 viewable "$panel" || fail "Ctrl+Alt+T did not show the panel again"

# The tray, read on the rail's status dot.
wait_for 60 find_menu || fail "the tray menu is not on the session bus"
dot_is() {  # amber or green, read from the screen under the rail's account button
  local shot="$work/dot.png" r g
  import -window root "$shot"
  read -r r g <<<"$(convert "$shot" -crop 3x3+$((px + pw - 27))+$((py + ph - 18)) +repage \
    -format '%[fx:mean.r] %[fx:mean.g]' info:)"
  case $1 in
    amber) python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) + 0.2 else 1)' "$r" "$g" ;;
    green) python3 -c 'import sys; sys.exit(0 if float(sys.argv[2]) > float(sys.argv[1]) + 0.2 else 1)' "$r" "$g" ;;
  esac
}
wait_for 60 dot_is amber || fail "a local-only user's status dot is not amber"
# A local-only user has no sync to pause: "Pausar" leaves "Solo en este equipo" as it was (a
# resume would otherwise report a sync that never runs). Pausing a signed-in user's sync is
# driven in the two-copy sync test.
click "Pausar o reanudar sincronización"
# Nothing is to change, so there is no state to wait for: a second is what a person takes to look.
sleep 1
dot_is amber || fail "a local-only user's status dot changed after \"Pausar\""

notes_before=$(saved 'len(s["data"]["notes"])')
click "Nueva nota"
wait_for 60 has_width "$panel" $((288 + 440)) || fail "\"Nueva nota\" did not open the expanded panel with a note"
wait_for 60 saved_is 'len(s["data"]["notes"])' $((notes_before + 1)) || fail "\"Nueva nota\" made no note"
saved_is 's["collapsed"]' False || fail "the panel stayed folded"

kill "$pid"
wait "$pid" || true
pid=

# --- Top placement with a countdown running.
python3 "$here/seed_state.py" "$store" '{"place": "top", "islandMode": "always", "theme": "light"}' \
  '{"timers": [{"id": "tm1", "name": "Té", "total": 600000, "endAt": {"in_ms": 600000}, "left": null, "done": false}]}'
start_program
island=
island_shown() { island=$(mapped_vindle_except); }
wait_for 60 island_shown || fail "the island did not appear"
read -r w h x y <<<"$(geometry "$island")"
[ "$x" -eq $(((2560 - w) / 2)) ] && [ "$y" -eq 0 ] || fail "the island sits at $x,$y"
placed=$(log_count "invoke island: show_island$")
island_resent() { [ "$(log_count "invoke island: show_island$")" -ge $((placed + 2)) ]; }
wait_for 60 island_resent || fail "the island's clock is not resent while it runs"
pill_h=$h

capture "Llamar al dentista"
wait_for 60 bash -c "[ \$(xwininfo -id $island | awk '/Height:/ {print \$NF}') -gt $pill_h ]" || fail "no notice under the pill"
# The notice went under the pill; the toasts window was never asked to show.
grep -q "invoke main: show_toasts$" "$work/log" && fail "the toasts window was asked to show in the top placement"
viewable "$toasts" && fail "the toasts window showed in the top placement"
shoot e2e-program-island-toast.png
kill -0 "$pid" || fail "the program ended"
echo "PASS"
