#!/usr/bin/env bash
# Scale benchmark, native figures side by side with their references, each ratio printed:
# 1. bench_scale: one save of generated states of 1,000, 10,000 and 50,000 items against a plain
#    write and fsync of the same bytes (the store's own file, read back after each save, so the
#    reference follows whatever layout the store writes), and against a write of the page's text
#    alone, and one load (bench/scale_bench.cc).
# 2. Start-up to the navigation shown (the panel's first paint as its page reports it, the event
#    "panel-painted") with a generated state of 10,000 items, against the same build started in
#    the stage "app" with an empty document.
# Then the web tier's own figures, when bench/scale-web.mjs exists.
#   bench/scale.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
runs=${2:-3}
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$build_dir" "$runs"
fi

cmake --build "$build_dir" --target bench_scale >/dev/null
"$build_dir/bench/bench_scale"

source bench/start_timing.bash

# navigation_ms ITEMS: one start of the program with a generated state of ITEMS items; prints the
# time to the panel's first paint, or "none" when it was not reported.
navigation_ms() {
  local work; work=$(mktemp -d)
  private_home "$work"
  "$build_dir/bench/bench_scale" write-state "$1" "$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
  start_until "$work" "page event from main: panel-painted" "$build_dir/vindle"
  local result=${elapsed:-none}
  stop_started "$work"
  echo "$result"
}

empty=(); full=()
for i in $(seq "$runs"); do
  e=$(navigation_ms 0); f=$(navigation_ms 10000)
  if [ "$e" = none ] || [ "$f" = none ]; then
    echo "start-up: the panel page never reported its first paint (\"panel-painted\")"
    exit 1
  fi
  empty+=("$e"); full+=("$f")
done
e=$(printf '%s\n' "${empty[@]}" | median); f=$(printf '%s\n' "${full[@]}" | median)
echo "start-up to the navigation shown (median of $runs runs)"
printf '  stage "app", empty document: %5d ms\n  10,000 items:                %5d ms\n' "$e" "$f"
awk -v e="$e" -v f="$f" 'BEGIN { printf "  ratio %.2fx (target <= 1.5x)\n", f/e }'

if [ -f bench/scale-web.mjs ]; then
  node bench/scale-web.mjs
fi
