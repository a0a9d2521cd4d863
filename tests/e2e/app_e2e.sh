#!/usr/bin/env bash
# The real program under the test session's X display, with web/dist removed from disk:
# five windows exist and only the panel is mapped, every page loads from the embedded table and
# says ready through the bridge, the panel page reads its state through the settings store, all
# views share one web process, closing the panel hides it, a second launch exits 0 within 5 s and
# maps the panel of the running copy again, and the end of the session (SIGTERM) quits in order
# with exit code 0 after the panel was asked to save. The program chooses its renderer itself and
# its web process inherits the choice. Each window carries the icon and size hints
# that fix its size. A screenshot is kept in ARTEFACTS.
#   app_e2e.sh VINDLE_BINARY SOURCE_DIR ARTEFACTS
set -euo pipefail
binary=$1 source_dir=$2 artefacts=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artefacts"

source "$here/program_env.sh" e2e
hide_dist "$source_dir"

"$binary" >"$work/log" 2>&1 &
pid=$!

all_ready() { for l in main quick popup island toasts; do grep -q "page ready: $l\$" "$work/log" || return 1; done; }
wait_for 120 all_ready || fail "not every page said ready"
for l in main quick popup island toasts; do grep -q "page loaded: $l\$" "$work/log" || fail "page $l not loaded"; done
grep -q "invoke main: store.load$" "$work/log" || fail "the panel did not open its settings store"
grep -Eq "invoke main: store.get(_text)?$" "$work/log" || fail "the panel did not read its state"
! grep -q "not found: vindle://" "$work/log" || fail "a page asked for a file the table does not hold"

# Our top-level windows, by title: "Vindle" (main, popup, island), "Captura rápida", "Avisos de Vindle".
windows() { xwininfo -root -children | grep -E '"(Vindle|Captura rápida|Avisos de Vindle)": \("vindle" "Vindle"\)' || true; }
[ "$(windows | wc -l)" -eq 5 ] || { windows; fail "expected five windows"; }
state() { local info; info=$(xwininfo -id "$1"); [[ $info == *"Map State: $2"* ]]; }
mapped() { for id in $(windows | awk '{print $1}'); do if state "$id" IsViewable; then echo "$id"; fi; done; }
[ "$(mapped | wc -l)" -eq 1 ] || fail "expected one mapped window, got $(mapped | wc -l)"
main=$(mapped)
info=$(xwininfo -id "$main")
# A first start shows onboarding, whose page asks for a centred 560 x 640 window.
[[ $info == *"Width: 560"* && $info == *"Height: 640"* ]] || fail "the mapped window is not the 560 x 640 onboarding panel"

[ "$(pgrep -P "$pid" -f WebKitWebProcess | wc -l || true)" -eq 1 ] || fail "expected one shared web process"

# The program chose its renderer before WebKit started, as a user's start leaves it to (the session
# sets no renderer), and the web process draws with that choice: WebKit's default where a GPU
# serves, without its DMA-BUF renderer where none does.
chosen=$(sed -n 's/.*renderer: //p' "$work/log" | head -1)
web_pid=$(pgrep -P "$pid" -f WebKitWebProcess)
web_choice=$(tr '\0' '\n' <"/proc/$web_pid/environ" | sed -n 's/^WEBKIT_DISABLE_DMABUF_RENDERER=//p')
case $chosen in
  software) [ "$web_choice" = 1 ] || fail "software rendering chosen, but the web process has '$web_choice'" ;;
  gpu) [ -z "$web_choice" ] || fail "the GPU's renderer chosen, but the web process has '$web_choice'" ;;
  *) fail "the program did not choose its renderer itself: '$chosen'" ;;
esac

# Every window carries the program's icon and, being of fixed size, tells a window manager so:
# its size hints hold it at its current size and say the program chose its place.
for id in $(windows | awk '{print $1}'); do
  xprop -id "$id" _NET_WM_ICON | head -c 300 | grep -Eq "Icon \(32 x 32\)|= 32, 32," \
    || fail "window $id has no 32 x 32 icon: $(xprop -id "$id" _NET_WM_ICON | head -c 200)"
  size=$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w " by " h}')
  hints=$(xprop -id "$id" WM_NORMAL_HINTS)
  [[ $hints == *"minimum size: $size"* && $hints == *"maximum size: $size"* ]] \
    || fail "window $id ($size) is not held at its size: $hints"
  [[ $hints == *"program specified location"* ]] || fail "window $id leaves its place to a window manager: $hints"
done

# Kept to look at, not checked: a frame the page has not painted yet only makes a poorer picture.
import -window root "$artefacts/e2e-startup.png"

# Closing the panel hides it; the program keeps running.
python3 "$here/close_window.py" "$main"
wait_for 60 state "$main" IsUnMapped || fail "closing did not hide the panel"
kill -0 "$pid" || fail "closing the panel ended the program"

# A second copy hands over and exits 0; the running copy maps its panel again.
launch_again
[ "$(windows | wc -l)" -eq 5 ] || fail "the second launch made windows"
wait_for 60 state "$main" IsViewable || fail "the panel was not shown again"
import -window root "$artefacts/e2e-second-launch.png"
kill -0 "$pid" || fail "the running copy ended"

# The end of the session: the panel is asked for its pending save, the program exits 0.
kill -TERM "$pid"
expect_exit_zero SIGTERM
grep -q "^\[vindle\] quitting: " "$work/log" || fail "SIGTERM did not go through the orderly quit"
echo "PASS"
