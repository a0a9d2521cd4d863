#!/usr/bin/env bash
# The real program's tray under trayer: the XEmbed icon appears, its menu is exported on the
# session bus, "Captura rápida" chosen through com.canonical.dbusmenu reaches the pages as "tray"
# without mapping the hidden panel, "Nueva nota" maps it, a second launch of the program maps it
# after it was hidden again, and "Salir de Vindle" ends the program with exit code 0. Then the
# program, copied to a path with spaces, quotes and % and started past onboarding, writes the
# start-at-login entry that its panel asks for: its Exec line runs that path with "--autostart".
#   tray_program_e2e.sh VINDLE_BINARY
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/program_env.sh" tray-e2e
source "$here/tray_menu.sh"
source "$here/floating_steps.sh"

trayer --edge top --align right --widthtype pixel --width 200 --height 32 >/dev/null 2>&1 &
more_pids+=($!)

"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 40 grep -q "page ready: main$" "$work/log" || fail "the panel page did not say ready"

wait_for 10 find_menu || fail "the tray menu is not on the session bus"
icon_embedded() { xwininfo -root -tree | grep -q '"Vindle": ("vindle" "vindle")'; }
wait_for 10 icon_embedded || fail "the tray icon did not appear under trayer"

labels=$(labels)
[ "$labels" = "Mostrar u ocultar Vindle|Captura rápida|Nueva nota|Pausar o reanudar sincronización|Ajustes|Salir de Vindle" ] ||
  fail "menu labels: $labels"

# The panel window: the mapped top-level of ours (the tray's own icon window is not titled so).
panel=$(mapped_vindle_except) || fail "no mapped panel window"
# Closed the way a window manager's close button does: the program hides it.
hide_panel() { python3 "$here/close_window.py" "$panel"; wait_for 5 unmapped "$panel" || fail "closing did not hide the panel"; }

hide_panel
click "Captura rápida"
sleep 1
unmapped "$panel" || fail "\"Captura rápida\" mapped the panel"
click "Nueva nota"
wait_for 5 viewable "$panel" || fail "\"Nueva nota\" did not map the panel"

hide_panel
launch_again
wait_for 5 viewable "$panel" || fail "a second launch did not map the hidden panel"

click "Salir de Vindle"
expect_exit_zero '"Salir de Vindle"'

# Start at login, as the panel asks for it once onboarding is done (the setting is on by default).
odd="$work/Mis programas/it's \"odd\" 100%"
mkdir -p "$odd" "$XDG_DATA_HOME/app.vindle.desktop"
cp "$binary" "$odd/vindle app"
printf '{\n  "state": {"stage": "app", "localOnly": true}\n}\n' >"$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
entry="$XDG_CONFIG_HOME/autostart/vindle.desktop"
"$odd/vindle app" >"$work/log" 2>&1 &
pid=$!
wait_for 40 test -f "$entry" || fail "no start-at-login entry was written"
exec_line=$(grep '^Exec=' "$entry")
want="Exec=\"$work/Mis programas/it's \\\\\"odd\\\\\" 100%%/vindle app\" --autostart"
[ "$exec_line" = "$want" ] || fail "autostart entry: $exec_line (wanted $want)"
wait_for 10 find_menu || fail "the second run's tray menu is not on the session bus"
click "Salir de Vindle"
expect_exit_zero '"Salir de Vindle"'
echo "PASS"
