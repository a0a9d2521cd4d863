#!/usr/bin/env bash
# Idle cost: CPU time (user + system) over SECONDS of every process the program starts (the UI
# process, every WebKitWebProcess, the network process) and of the X server it draws on, each state
# in a desktop session of its own (bench/idle_measure.bash), in one run:
#   hidden-side   the side panel a new user gets from the setup wizard, hidden, nothing running
#   hidden-top    the top placement, panel hidden: the island and its mascot stay on screen
#   shown         the side panel shown, default settings (animated mascot)
#   still         the same with the mascot still ("Personaje animado" off)
#   block-side    the side panel hidden, a focus block running
#   block-top     the top panel hidden, a focus block running (the island shows the clock)
#   view          the focus view open on a collapsed side panel, a block running
#   hidden-top with a 10,000-item document
# and the reference: a bare WebKitGTK window (bench/startup_reference.c) whose page runs a
# one-second timer that does nothing, counted the same way. Prints every figure, split by process,
# and the ratios: hidden-side / reference (target <= 1.5x), hidden-top / reference (<= 3x),
# shown / still (<= 1.5x), view / block-side (<= 3x), 10,000 items / empty (<= 1.1x).
#   bench/idle.sh BUILD_DIR [SECONDS]
# VINDLE_BINARY runs another build of the program; IDLE_JOBS measurements run side by side (3):
# each has its own X server and only CPU time is counted, so they do not share what they measure.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
binary=${VINDLE_BINARY:-$build_dir/vindle}
jobs=${IDLE_JOBS:-3}

reference="$build_dir/startup_reference"
cc -O2 -o "$reference" bench/startup_reference.c $(pkg-config --cflags --libs webkit2gtk-4.1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/page"
echo '<!doctype html><html><body><script>setInterval(function () {}, 1000);</script></body></html>' \
  >"$out/page/index.html"

runs=(hidden-side:0 hidden-top:0 shown:0 still:0 block-side:0 block-top:0 view:0 hidden-top:10000 reference:0)
echo "machine load before: $(uptime | sed 's/.*load average/load average/')"
for run in "${runs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  state=${run%%:*} items=${run##*:}
  (env -u VINDLE_SESSION_INNER scripts/with-session.sh bash bench/idle_measure.bash "$binary" "$reference" \
     "$out/page" "$state" "$items" "$seconds" >"$out/$state.$items" 2>"$out/$state.$items.err" ||
   echo "failed: $(tail -3 "$out/$state.$items.err" | tr '\n' ' ')" >"$out/$state.$items") &
done
wait
echo "machine load after: $(uptime | sed 's/.*load average/load average/')"

figures() { grep -E '^(ui=|failed)' "$out/$1" | tail -1; }
total() { figures "$1" | awk -F'[ =]' '/^ui=/ { print $2 + $4 + $6 + $8 + $10 }'; }
echo "idle CPU over $seconds s, ms (every process of the program or reference, and its X server)"
for run in "${runs[@]}"; do
  state=${run%%:*} items=${run##*:}
  label=$state; [ "$items" -gt 0 ] && label="$state ($items items)"
  printf "  %-26s total %6s   %s\n" "$label" "$(total "$state.$items")" "$(figures "$state.$items")"
done

ratio() {  # ratio LABEL A B TARGET
  local a b; a=$(total "$2" || true) b=$(total "$3" || true)
  awk -v l="$1" -v a="${a:-0}" -v b="${b:-0}" -v t="$4" 'BEGIN {
    printf "  %-28s %s (target <= %s)\n", l, (a > 0 && b > 0 ? sprintf("%.2fx", a / b) : "n/a"), t }'
}
echo "ratios"
ratio "hidden-side / reference" hidden-side.0 reference.0 1.5x
ratio "hidden-top / reference" hidden-top.0 reference.0 3x
ratio "shown / still" shown.0 still.0 1.5x
ratio "view / block-side" view.0 block-side.0 3x
ratio "view / block-top" view.0 block-top.0 3x
ratio "hidden-top 10,000 / empty" hidden-top.10000 hidden-top.0 1.1x
