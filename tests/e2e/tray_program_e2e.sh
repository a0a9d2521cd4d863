#!/usr/bin/env bash
# The real program's tray under trayer with no StatusNotifierWatcher on the bus: the XEmbed icon
# appears and tells the buttons apart (a left click toggles the panel through the page, a right
# click opens the menu and leaves the panel alone), its menu is also served on the session bus,
# "Captura rápida" chosen through com.canonical.dbusmenu reaches the pages as "tray" without
# mapping the hidden panel, "Nueva nota" maps it, a second launch of the program maps it after it
# was hidden again, and "Salir de Vindle" ends the program with exit code 0, the toolkit having
# found nothing wrong (no Gdk-CRITICAL line, which the icon's window once caused). Then the program,
# copied to a path with spaces, quotes and % and started past onboarding, writes the start-at-login
# entry that its panel asks for: its Exec line runs that path with "--autostart".
#   tray_program_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1
artefacts=$2
mkdir -p "$artefacts"
here=$(cd "$(dirname "$0")" && pwd)

source "$here/program_env.sh" tray-e2e
source "$here/tray_menu.sh"
source "$here/floating_steps.sh"

# On the left: the panel docks on the right and would cover the icon.
trayer --edge top --align left --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
more_pids+=($!)

# Past onboarding: only the panel of the app's own stage is shown and hidden by a toggle.
mkdir -p "$XDG_DATA_HOME/app.vindle.desktop"
printf '{\n  "state": {"stage": "app", "localOnly": true}\n}\n' >"$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 120 grep -q "page ready: main$" "$work/log" || fail "the panel page did not say ready"

wait_for 60 find_menu || fail "the tray menu is not on the session bus"
icon_window() { xwininfo -root -tree | grep -F '"Vindle": ("vindle" "vindle")' | awk '{print $1}'; }
icon_embedded() { [ -n "$(icon_window)" ] && viewable "$(icon_window)"; }
wait_for 60 icon_embedded || fail "the tray icon did not appear under trayer"

labels=$(labels)
[ "$labels" = "Mostrar u ocultar Vindle|Captura rápida|Nueva nota|Pausar o reanudar sincronización|Ajustes|Salir de Vindle" ] ||
  fail "menu labels: $labels"

# The panel window: the mapped top-level of ours (the tray's own icon window is not titled so).
panel=$(mapped_vindle_except) || fail "no mapped panel window"
# Closed the way a window manager's close button does: the program hides it.
hide_panel() { python3 "$here/close_window.py" "$panel"; wait_for 60 unmapped "$panel" || fail "closing did not hide the panel"; }

# The icon tells the buttons apart: a left click toggles the panel through the page; a right click
# opens the menu (a popup menu window of ours) and changes nothing else.
read -r w h x y <<<"$(geometry "$(icon_window)")"
icon_x=$((x + w / 2)) icon_y=$((y + h / 2))
menu_open() {
  local id
  for id in $(xwininfo -root -children | grep -F '("vindle" "Vindle")' | awk '{print $1}'); do
    viewable "$id" && xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && return 0
  done
  return 1
}
menu_closed() { ! menu_open; }
click_at "$icon_x" "$icon_y"
wait_for 60 unmapped "$panel" || fail "a left click on the icon did not hide the panel"
menu_open && fail "a left click on the icon opened the menu"
click_at "$icon_x" "$icon_y"
wait_for 60 viewable "$panel" || fail "a second left click on the icon did not show the panel"
xdotool click 3
wait_for 60 menu_open || fail "a right click on the icon did not open the menu"
shoot tray-menu-open.png
viewable "$panel" || fail "a right click on the icon hid the panel"
xdotool key Escape
wait_for 60 menu_closed || fail "Escape did not close the menu"

hide_panel
click "Captura rápida"
quick_shown() { xdotool search --onlyvisible --name "^Captura rápida$" >/dev/null; }
wait_for 60 quick_shown || fail "\"Captura rápida\" did not show quick capture"
unmapped "$panel" || fail "\"Captura rápida\" mapped the panel"
click "Nueva nota"
wait_for 60 viewable "$panel" || fail "\"Nueva nota\" did not map the panel"

hide_panel
launch_again
wait_for 60 viewable "$panel" || fail "a second launch did not map the hidden panel"

click "Salir de Vindle"
expect_exit_zero '"Salir de Vindle"'
if grep -q "Gdk-CRITICAL" "$work/log"; then fail "the toolkit complained: $(grep -m1 "Gdk-CRITICAL" "$work/log")"; fi

# Start at login, as the panel asks for it once onboarding is done (the setting is on by default).
odd="$work/Mis programas/it's \"odd\" 100%"
mkdir -p "$odd" "$XDG_DATA_HOME/app.vindle.desktop"
cp "$binary" "$odd/vindle app"
printf '{\n  "state": {"stage": "app", "localOnly": true}\n}\n' >"$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
entry="$XDG_CONFIG_HOME/autostart/vindle.desktop"
rm -f "$entry"  # the first run, past onboarding too, wrote one for its own path
"$odd/vindle app" >"$work/log" 2>&1 &
pid=$!
wait_for 120 test -f "$entry" || fail "no start-at-login entry was written"
exec_line=$(grep '^Exec=' "$entry")
want="Exec=\"$work/Mis programas/it's \\\\\"odd\\\\\" 100%%/vindle app\" --autostart"
[ "$exec_line" = "$want" ] || fail "autostart entry: $exec_line (wanted $want)"
wait_for 60 find_menu || fail "the second run's tray menu is not on the session bus"
click "Salir de Vindle"
expect_exit_zero '"Salir de Vindle"'
echo "PASS"
