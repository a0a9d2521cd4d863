#!/usr/bin/env bash
# One measurement of bench/idle.sh, run inside a desktop session of its own (scripts/with-session.sh)
# so the X server it draws on serves nothing else: brings the program (or the reference) to STATE,
# lets it settle, and prints the CPU time (user + system, ms) it used over the measured span as
#   ui=MS web=MS net=MS other=MS x=MS
# counting every process it started (the UI process, every WebKitWebProcess, the network process,
# anything else) and the session's X server, whose drawing the windows cause, after a line
#   threads=KIND/THREAD:MS,...
# with the busiest threads among them.
#   idle_measure.bash BINARY REFERENCE REFERENCE_PAGE STATE ITEMS SECONDS
# (not named .sh: scripts/run-benchmarks.sh runs every bench/*.sh on its own)
# STATE: hidden-side, hidden-top, shown, still, block-side, block-top, view, view-still, reference
# (the reference program showing REFERENCE_PAGE/index.html). Program states also print
#   renderer=CHOICE
# with the renderer the program logged it chose (empty for a build that does not choose).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$1 reference=$2 reference_page=$3 state=$4 items=$5 seconds=$6
ticks_per_s=$(getconf CLK_TCK)
source bench/start_timing.bash  # family: a process and its descendants
# The session's X server was started by the session script, which runs this one.
xserver=$(pgrep -x Xvfb -P "$PPID" || true)

# "PID KIND TICKS" for every process of the family and the X server.
snapshot() {
  local pid comm kind
  for pid in $(family "$1") $xserver; do
    [ -r "/proc/$pid/stat" ] || continue
    comm=$(tr -d '\0' <"/proc/$pid/cmdline" 2>/dev/null | head -c 200 || true)
    case "$pid:$comm" in
      "$xserver":*) kind=x ;;
      "$1":*) kind=ui ;;
      *WebKitWebProcess*) kind=web ;;
      *WebKitNetworkProcess*) kind=net ;;
      *) kind=other ;;
    esac
    awk -v pid="$pid" -v kind="$kind" '{ sub(/^.*\) /, ""); print pid, kind, $12 + $13 }' "/proc/$pid/stat" 2>/dev/null || true
  done
}

# "TID KIND/THREAD TICKS" for every thread of the processes of a snapshot: which thread spends the
# time (WebKit names its threads: a process's main thread, the IPC queues, the UI process's display
# clock "VBlankMonitor" that paces frames and animation callbacks).
thread_snapshot() {
  local pid kind task
  while read -r pid kind _; do
    for task in /proc/"$pid"/task/*; do
      awk -v id="${task##*/}" -v name="$kind/$(tr ' ' _ 2>/dev/null <"$task/comm" || true)" \
        '{ sub(/^.*\) /, ""); print id, name, $12 + $13 }' "$task/stat" 2>/dev/null || true
    done
  done <"$1"
}

# The busiest threads between two thread snapshots, as threads=KIND/THREAD:MS,... (at most 8).
busiest_threads() {
  awk -v hz="$ticks_per_s" '
    FNR == NR { before[$1] = $3; next }
    { used[$2] += $3 - ($1 in before ? before[$1] : 0) }
    END { for (n in used) if (used[n] > 0) printf "%d %s\n", used[n] * 1000 / hz, n }' "$1" "$2" |
    sort -rn | head -8 | awk '{ printf "%s%s:%d", (NR > 1 ? "," : "threads="), $2, $1 } END { print "" }'
}

# Prints the CPU ms per kind used between two snapshots (a process that is new counts from 0).
difference() {
  awk -v hz="$ticks_per_s" '
    FNR == NR { before[$1] = $3; next }
    { used[$2] += $3 - ($1 in before ? before[$1] : 0) }
    END { printf "ui=%d web=%d net=%d other=%d x=%d\n", used["ui"] * 1000 / hz, used["web"] * 1000 / hz,
          used["net"] * 1000 / hz, used["other"] * 1000 / hz, used["x"] * 1000 / hz }' "$1" "$2"
}

panel_window() {
  local id
  for id in $(xwininfo -root -children | grep -E '"Vindle": \("vindle" "Vindle"\)' | awk '{print $1}'); do
    xwininfo -id "$id" | grep -q "Map State: IsViewable" && { echo "$id"; return 0; }
  done
  return 1
}
no_panel_window() { ! panel_window; }
window_width() { xwininfo -id "$1" | awk '/Width:/ {print $NF}'; }

wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do [ $SECONDS -lt $until ] || return 1; sleep 0.2; done
}

# The collapsed rail's clock sits under the rail's logo; clicking it opens the focus view, which
# widens the window by the detail pane.
open_focus_view() {
  local win x y
  wait_for 120 panel_window || { echo "no panel window" >&2; return 1; }
  win=$(panel_window)
  wait_for 120 test "$(window_width "$win")" -eq 76 || { echo "the rail did not come up" >&2; return 1; }
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $NF}')
  # A loaded machine may take a while to give the rail its handlers: click until the view opens.
  local until=$((SECONDS + 60))
  until [ "$(window_width "$win")" -eq 516 ]; do
    [ $SECONDS -lt $until ] || { echo "the focus view did not open" >&2; return 1; }
    xdotool mousemove $((x + 38)) $((y + 75)) click 1
    sleep 2
  done
}

work=$(mktemp -d)
pid=""
finish() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"

if [ "$state" = reference ]; then
  "$reference" "$reference_page" >"$work/log" 2>&1 &
  pid=$!
  wait_for 180 grep -q "^loaded" "$work/log" || { echo "the reference did not load" >&2; exit 1; }
else
  mkdir -p "$XDG_DATA_HOME/app.vindle.desktop"
  python3 bench/idle_state.py "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" "$state" "$items"
  VINDLE_LOG=debug "$binary" >"$work/log" 2>&1 &
  pid=$!
  wait_for 180 grep -q "invoke main: set_panel_visible$" "$work/log" || { tail -20 "$work/log" >&2; exit 1; }
  case $state in
    hidden-side|block-side)
      # Hidden as a user hides it: the panel's global shortcut.
      wait_for 120 panel_window || { echo "the side panel did not show" >&2; exit 1; }
      wait_for 120 grep -q "page event from main: panel-painted" "$work/log"
      sleep 2
      xdotool key ctrl+alt+t
      wait_for 60 no_panel_window || { echo "the side panel did not hide" >&2; exit 1; } ;;
    shown|still)
      wait_for 120 panel_window || { echo "the side panel did not show" >&2; exit 1; } ;;
    view|view-still)
      open_focus_view ;;
  esac
fi

# The start-up work of a large document goes on in bursts (collections of the page's heap) for
# about half a minute after the panel first shows; the measured span starts after it.
if [ "$items" -gt 0 ]; then sleep 45; else sleep 20; fi
snapshot "$pid" >"$work/before"
thread_snapshot "$work/before" >"$work/threads-before"
sleep "$seconds"
snapshot "$pid" >"$work/after"
thread_snapshot "$work/after" >"$work/threads-after"
kill -0 "$pid" || { echo "the program ended" >&2; exit 1; }
# The renderer the program chose for itself, when it says (a build that does not choose leaves
# WebKit's default).
[ "$state" = reference ] || echo "renderer=$(sed -n 's/.*renderer: //p' "$work/log" | head -1)"
busiest_threads "$work/threads-before" "$work/threads-after"
difference "$work/before" "$work/after"
