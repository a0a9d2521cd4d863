#!/usr/bin/env bash
# A countdown ends on time while the panel is hidden. The real program starts from a settings file
# holding a running timer whose end is a little over two minutes ahead, with the panel in the top
# placement, which starts hidden; the panel stays unmapped for at least two minutes, then maps
# itself within 2 s of the timer's end, raises the timer's notice and chimes on a running audio
# context, and saves the timer as done. Prints how late the panel came; keeps a screenshot.
#   countdown_hidden_e2e.sh VINDLE_BINARY SOURCE_DIR ARTEFACTS
set -euo pipefail
binary=$1 source_dir=$2 artefacts=$3
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh" countdown-e2e
source "$here/countdown_steps.sh"
source "$here/floating_steps.sh"
hide_dist "$source_dir"

ahead_ms=135000
end_at=$(( $(now_ms) + ahead_ms ))
store="$XDG_DATA_HOME/app.vindle.desktop"
mkdir -p "$store" && chmod 700 "$store"
python3 - "$store/vindle.json" "$end_at" "$ahead_ms" <<'EOF_STATE'
import json, sys
path, end_at, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
state = {
    "data": {"folders": {}, "lists": {}, "items": {}, "notes": {}},
    "settings": {"place": "top", "autostart": False},
    "account": None, "stage": "app", "localOnly": True, "collapsed": False, "listMode": {}, "focusLog": {},
    "timers": [{"id": "tm1", "name": "Fideos", "total": total, "endAt": end_at, "left": None, "done": False}],
}
with open(path, "w") as f:
    json.dump({"state": state}, f, ensure_ascii=False)
EOF_STATE
chmod 600 "$store/vindle.json"

: >"$work/log"
"$binary" >"$work/log" 2>&1 &
pid=$!

wait_for 40 top_panel_hidden || fail "the top panel did not start hidden"
hidden_at=$(now_ms)
hidden_for=$(( end_at - hidden_at ))
[ "$hidden_for" -ge 120000 ] || fail "the program took too long to start: the panel was hidden only $hidden_for ms before the end"
echo "panel hidden $hidden_for ms before the countdown's end"

# On a desktop another program holds the focus when the countdown ends. Without a window manager
# the focus would rest on the root window, and taking it from there bounces the panel's focus in,
# out and in again as it maps: a top panel hides when it loses the focus.
open_other_window
xdotool windowfocus --sync "$other_window"

expect_shown_at_end "$end_at" "a hidden panel" panel_mapped

wait_for 5 grep -q "CONSOLE INFO \[vindle\] notice: ¡Fideos!$" "$work/log" || fail "the timer's notice was not raised"
wait_for 5 grep -q "CONSOLE INFO \[vindle\] chime aviso: audio running$" "$work/log" ||
  fail "the chime's audio context is not running: $(grep -o 'chime .*' "$work/log" || echo 'no chime')"
grep -c "notice: ¡Fideos!$" "$work/log" | grep -qx 1 || fail "the timer's notice was raised more than once"

timer_done() {
  python3 - "$store/vindle.json" <<'EOF_CHECK'
import json, sys
t = json.load(open(sys.argv[1]))["state"]["timers"][0]
sys.exit(0 if t["done"] and t["left"] == 0 else 1)
EOF_CHECK
}
wait_for 5 timer_done || fail "the ended timer was not saved as done"

sleep 1
panel_mapped || fail "the panel did not stay shown"
import -window root "$artefacts/e2e-countdown-hidden.png"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
