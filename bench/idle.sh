#!/usr/bin/env bash
# Idle cost: CPU time (user + system) of the program's UI process and its web process over 60 s
# in three states, each with a 10,000-item document and with an empty one, in one run:
#   hidden  the panel hidden, nothing running
#   block   the panel hidden, a focus block running
#   view    the focus view open on a collapsed side panel, a block running
# plus a reference: a bare WebKitGTK window (bench/startup_reference.c) whose page runs a
# one-second timer that does nothing. Prints every figure and the ratios 10,000 items / empty (target <= 1.1x)
# and hidden / reference (target <= 1.5x).
#   bench/idle.sh BUILD_DIR [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$build_dir" "$seconds"
fi

reference="$build_dir/startup_reference"
cc -O2 -o "$reference" bench/startup_reference.c $(pkg-config --cflags --libs webkit2gtk-4.1)
reference_page=$(mktemp -d)
trap 'rm -rf "$reference_page"' EXIT
echo '<!doctype html><html><body><script>setInterval(function () {}, 1000);</script></body></html>' \
  >"$reference_page/index.html"
ticks_per_s=$(getconf CLK_TCK)

# CPU time in ms of the process and of its WebKit web process (utime + stime, every thread).
cpu_ms() {
  local pid=$1 web total=0 t
  web=$(pgrep -P "$pid" -f WebKitWebProcess | head -1)
  for p in $pid $web; do
    t=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$p/stat")
    total=$((total + t))
  done
  echo $((total * 1000 / ticks_per_s))
}

panel_window() {
  local id
  for id in $(xwininfo -root -children | grep -E '"Vindle": \("vindle" "Vindle"\)' | awk '{print $1}'); do
    xwininfo -id "$id" | grep -q "Map State: IsViewable" && { echo "$id"; return 0; }
  done
  return 1
}
window_width() { xwininfo -id "$1" | awk '/Width:/ {print $NF}'; }

wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do [ $SECONDS -lt $until ] || return 1; sleep 0.2; done
}

# The collapsed rail's clock sits under the rail's logo; clicking it opens the focus view, which
# widens the window by the detail pane.
open_focus_view() {
  local win x y
  wait_for 20 panel_window || { echo "no panel window"; return 1; }
  win=$(panel_window)
  wait_for 20 test "$(window_width "$win")" -eq 76 || { echo "the rail did not come up"; return 1; }
  x=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $NF}')
  xdotool mousemove $((x + 38)) $((y + 75)) click 1
  wait_for 10 test "$(window_width "$win")" -eq 516 || { echo "the focus view did not open"; return 1; }
}

# The start-up work of a large document goes on in bursts (collections of the page's heap) for
# about half a minute after the panel first shows; the measured span starts after it.
settle_s=45

# sample PID WORK: once settled, the CPU ms of PID over the measured span; then ends PID.
sample() {
  local pid=$1 work=$2 before after
  sleep "$settle_s"
  before=$(cpu_ms "$pid")
  sleep "$seconds"
  after=$(cpu_ms "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$work"
  echo $((after - before))
}

# measure STATE ITEMS: prints the CPU ms of the program over the measured span.
measure() {
  local state=$1 items=$2 work pid
  work=$(mktemp -d)
  export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_RUNTIME_DIR="$work/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_DATA_HOME/app.vindle.desktop"
  python3 bench/idle_state.py "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" "$state" "$items"
  VINDLE_LOG=debug "$build_dir/vindle" >"$work/log" 2>&1 &
  pid=$!
  wait_for 60 grep -q "invoke main: set_panel_visible$" "$work/log" || { cat "$work/log" >&2; kill "$pid"; return 1; }
  if [ "$state" = view ]; then open_focus_view >&2 || { kill "$pid"; return 1; }; fi
  sample "$pid" "$work"
}

measure_reference() {
  local work pid
  work=$(mktemp -d)
  "$reference" "$reference_page" >"$work/log" 2>&1 &
  pid=$!
  wait_for 30 grep -q "^loaded" "$work/log"
  sample "$pid" "$work"
}

declare -A cpu
for state in hidden block view; do
  for items in 0 10000; do
    cpu[$state.$items]=$(measure "$state" "$items")
  done
done
ref=$(measure_reference)

echo "idle CPU over $seconds s (UI process + web process, ms)"
for state in hidden block view; do
  e=${cpu[$state.0]} l=${cpu[$state.10000]}
  awk -v s="$state" -v e="$e" -v l="$l" 'BEGIN {
    r = e > 0 ? sprintf("%.2fx", l / e) : "n/a"
    printf "  %-7s empty %6d   10,000 items %6d   ratio %s (target <= 1.1x)\n", s, e, l, r }'
done
awk -v h="${cpu[hidden.0]}" -v r="$ref" 'BEGIN {
  printf "  reference (bare window, 1 s timer) %d   hidden / reference %s (target <= 1.5x)\n", r, (r > 0 ? sprintf("%.2fx", h / r) : "n/a") }'
