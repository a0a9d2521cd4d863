#!/usr/bin/env bash
# Start-up benchmark, like with like: the program against a fair reference
# (bench/startup_reference.c: one bare WebKitGTK window showing the same built pages through the
# same scheme, with a host object that answers at once). Both start with nothing stored, so the
# panel shows onboarding, and both are timed from process start to the panel's first paint as the
# page reports it (the event "panel-painted"). Three seconds later the resident (RSS) and
# proportional (PSS) memory of each with all its processes is taken. What the four floating
# windows add is measured on the reference: with four hidden windows whose pages load after the
# first paint, as the program's do, against the reference alone. Prints every ratio.
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
runs=${2:-9}
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$build_dir" "$runs"
fi

reference="$build_dir/startup_reference"
cc -O2 -o "$reference" bench/startup_reference.c $(pkg-config --cflags --libs webkit2gtk-4.1)
dist=$(pwd)/web/dist
[ -f "$dist/index.html" ] || { echo "web/dist is missing: build first"; exit 1; }

source bench/start_timing.bash

# A process and all of its descendants.
family() { echo "$1"; local child; for child in $(pgrep -P "$1" || true); do family "$child"; done; }

# "RSS PSS" in KiB of a process and all of its descendants.
tree_memory() {
  local rss=0 pss=0 pid r p
  for pid in $(family "$1"); do
    r=$(awk '/^Rss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    p=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || true)
    rss=$((rss + ${r:-0})); pss=$((pss + ${p:-0}))
  done
  echo "$rss $pss"
}

# measure PATTERN COMMAND...: prints "MS RSS PSS" for one start with nothing stored, or "none"
# when the first paint was not reported.
measure() {
  local work; work=$(mktemp -d)
  private_home "$work"
  start_until "$work" "$@"
  local result=none
  if [ -n "$elapsed" ]; then
    sleep 3
    result="$elapsed $(tree_memory "$started")"
  fi
  stop_started "$work"
  echo "$result"
}

declare -A figures
for i in $(seq "$runs"); do
  for who in program reference alone; do
    case $who in
      program) line=$(measure "page event from main: panel-painted" "$build_dir/vindle") ;;
      reference) line=$(measure "^painted" "$reference" "$dist" 4) ;;
      alone) line=$(measure "^painted" "$reference" "$dist" 0) ;;
    esac
    if [ "$line" = none ]; then
      echo "startup: the $who's panel page never reported its first paint (\"panel-painted\")"
      exit 1
    fi
    read -r t r p <<<"$line"
    figures[$who.t]+="$t "; figures[$who.r]+="$r "; figures[$who.p]+="$p "
  done
done
value() { tr ' ' '\n' <<<"${figures[$1]}" | grep . | median; }

echo "startup, first paint and memory 3 s later (median of $runs runs)"
for who in program reference alone; do
  label=$who; [ "$who" = reference ] && label="reference (4 hidden windows)"; [ "$who" = alone ] && label="reference (panel alone)"
  printf '  %-30s first paint %5d ms   resident %7d KiB   proportional %7d KiB\n' \
    "$label" "$(value "$who.t")" "$(value "$who.r")" "$(value "$who.p")"
done
awk -v pt="$(value program.t)" -v rt="$(value reference.t)" -v at="$(value alone.t)" \
    -v pr="$(value program.r)" -v rr="$(value reference.r)" -v pp="$(value program.p)" -v rp="$(value reference.p)" 'BEGIN {
  printf "  program / reference: first paint %.2fx (target <= 1.15x), resident %.2fx (target <= 1.05x), proportional %.2fx\n", pt/rt, pr/rr, pp/rp
  printf "  what the hidden windows add to the first paint: %+.1f%% (target <= 5%%)\n", (rt/at - 1) * 100
}'
