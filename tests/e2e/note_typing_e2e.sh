#!/usr/bin/env bash
# Typing in a note of the real program reaches its settings file: from a saved state with one
# pinned note, the note is opened from the side navigation with the keyboard (ten presses of Tab
# reach the pinned note's row: collapse, search, create, the Today card, the four views, "Nueva
# lista", then the note), its title and its body are typed into with the pointer and keyboard of the
# X display, and the panel's saves write both to $XDG_DATA_HOME/app.vindle.desktop/vindle.json
# through the page's bridge and the native settings store. A screenshot is kept in ARTEFACTS.
#   note_typing_e2e.sh VINDLE_BINARY ARTEFACTS
set -euo pipefail
binary=$1 artefacts=$2
mkdir -p "$artefacts"

here=$(cd "$(dirname "$0")" && pwd)
source "$here/program_env.sh" note-e2e
source "$here/floating_steps.sh"

store="$XDG_DATA_HOME/app.vindle.desktop"
file="$store/vindle.json"
mkdir -p "$store" && chmod 700 "$store"
python3 - "$file" <<'EOF_STATE'
import json, sys, time
now = int(time.time() * 1000)
body = "".join(f"<p>Párrafo {i} de la nota, con algo de texto para que ocupe lugar.</p>" for i in range(1, 9))
note = {"id": "n1", "title": "Plan", "html": body, "pinned": True, "listId": None, "files": [],
        "device": "win", "createdAt": now, "updatedAt": now}
state = {
    "data": {"folders": {}, "lists": {}, "items": {}, "notes": {"n1": note}},
    "settings": {"side": "right", "autostart": False},
    "account": None, "stage": "app", "localOnly": True, "collapsed": False,
    "listMode": {}, "timers": [], "focusLog": {},
}
with open(sys.argv[1], "w") as f:
    json.dump({"state": state}, f, ensure_ascii=False, indent=2)
EOF_STATE
chmod 600 "$file"

"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 120 grep -q "page ready: main$" "$work/log" || fail "the panel page did not say ready"
wait_for 60 grep -q "invoke main: set_panel_layout$" "$work/log" || fail "the panel did not lay itself out"

# The panel: our one mapped top-level window, at its side-panel width with the Today view open.
panel=
find_panel() { panel=$(mapped_vindle_except) && has_width "$panel" 728; }
wait_for 60 find_panel || fail "no mapped panel 728 wide"
read -r _ _ px py <<<"$(geometry "$panel")"
# The panel holds the keyboard that ten presses of Tab walk through.
wait_for 60 panel_focus_settled || fail "the panel did not take the keyboard"

# What the file holds for the note: "TITLE|HTML".
stored_note() {
  python3 - "$file" <<'EOF_READ'
import json, sys
note = json.load(open(sys.argv[1]))["state"]["data"]["notes"]["n1"]
print(note["title"] + "|" + note["html"])
EOF_READ
}
title_saved() { [[ $(stored_note) == "Plan nuevo|"* ]]; }
body_saved() {
  python3 - "$file" <<'EOF_BODY'
import json, sys
note = json.load(open(sys.argv[1]))["state"]["data"]["notes"]["n1"]
want = "".join(f"<p>Párrafo {i} de la nota, con algo de texto para que ocupe lugar.</p>" for i in range(1, 9))
sys.exit(0 if note["html"] == want[: -len("</p>")] + " Listo.</p>" else 1)
EOF_BODY
}

xdotool windowfocus --sync "$panel"
for _ in $(seq 10); do xdotool key Tab; done
xdotool key Return
wait_for 60 grep -q "served: /assets/NoteEditor-" "$work/log" || fail "opening the note did not fetch the editor"
# The editor mounts a moment after its code arrives, and nothing the program logs says when: the
# saves waited for below fail a click that came too early.
sleep 1
# The detail pane is on the left, 440 wide: the title sits about 100 below the top and the body's
# paragraphs from about 215 to 450. Each step waits for its save, because the web view may handle a
# click before the keys typed ahead of it.
xdotool mousemove $((px + 200)) $((py + 101)) click 1
xdotool key End
xdotool type --delay 40 " nuevo"
wait_for 60 title_saved || fail "the file does not hold the typed title: $(stored_note | cut -c1-80)"
xdotool mousemove $((px + 220)) $((py + 330)) click 1
xdotool key ctrl+End
xdotool type --delay 40 " Listo."
wait_for 60 body_saved || fail "the file does not hold the typed body: $(stored_note | tail -c 120)"
[[ $(stored_note) == "Plan nuevo|"* ]] || fail "the title changed while the body was typed: $(stored_note | cut -c1-80)"
grep -q "invoke main: store.set" "$work/log" || fail "the page did not write through the settings store"
import -window root -crop "728x700+$px+$py" "$artefacts/e2e-note-typing.png"
kill -0 "$pid" || fail "the program ended"
echo "PASS"
