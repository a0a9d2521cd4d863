#!/usr/bin/env bash
# Probe, not a timing: the settings store killed (SIGKILL) while it saves a generated state of
# 10,000 items over and over, ROUNDS times, each a random 0 to 1000 ms after its first save was
# answered (bench/kill_save_driver.cc). After each kill the file must hold the last save that was
# answered, or a later one, and parse; the temporary files that kills leave are counted, then one
# more start must clear them all away.
# Prints the counts.
#   bench/kill_save.sh BUILD_DIR [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
rounds=${2:-50}
cmake --build "$build_dir" --target bench_kill_save >/dev/null
driver="$build_dir/bench/bench_kill_save"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/app.vindle.desktop"

# The sequence number the file holds, or "broken".
stored() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["state"]["n"])' "$dir/vindle.json" 2>/dev/null || echo broken; }
temps() { find "$dir" -maxdepth 1 -name '.vindle.json.tmp-*' 2>/dev/null | wc -l; }

acked_total=0 lost=0 broken=0 temps_after_kill=0 no_ack=0
for round in $(seq "$rounds"); do
  "$driver" "$dir" 10000 >"$work/out" 2>"$work/err" &
  driver_pid=$!
  # Killed a random 0 to 1000 ms after its first answer, most often in the middle of a save.
  for _ in $(seq 200); do grep -q '^acked ' "$work/out" && break; sleep 0.1; done
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", (r % 1000) / 1000 }')"
  kill -KILL "$driver_pid"
  wait "$driver_pid" 2>/dev/null || true
  acked=$(awk '/^acked / {n=$2} END {print n+0}' "$work/out")
  count=$(grep -c '^acked ' "$work/out" || true)
  acked_total=$((acked_total + count))
  [ "$count" -gt 0 ] || no_ack=$((no_ack + 1))
  temps_after_kill=$((temps_after_kill + $(temps)))
  n=$(stored)
  if [ "$n" = broken ]; then
    [ "$acked" -eq 0 ] && [ ! -e "$dir/vindle.json" ] || broken=$((broken + 1))
  elif [ "$n" -lt "$acked" ]; then
    lost=$((lost + acked - n))
  fi
done
"$driver" "$dir" 10000 once >/dev/null
left=$(temps)
echo "kill -9 while saving a 10,000-item state: $rounds kills, $acked_total saves acknowledged" \
  "(rounds killed before their first answer: $no_ack)"
echo "  acknowledged saves lost: $lost"
echo "  files that did not parse: $broken"
echo "  temporary files found right after a kill: $temps_after_kill; left after the next start: $left"
