#!/usr/bin/env bash
# Start-up benchmark, like with like: the program against a fair reference
# (bench/startup_reference.c: one bare WebKitGTK window showing the same built pages through the
# same scheme, with a host object that answers at once). Both are timed from process start to the
# panel's first paint two ways: as the page reports it (the event "panel-painted", sent when the
# page has rendered, possibly before a frame reached the screen), and as the screen shows it
# (bench/first_paint.c reads the window's pixels back every 5 ms until it holds the page's
# drawing). Two starts each: with nothing stored (onboarding) and with a stored state past
# onboarding (the loaded panel, the same settings file for both). The program's loaded panel is
# also started with an empty document and with one of 10,000 items, in the same rounds, to show
# what the document's size adds to the start. Three seconds after the onboarding start the resident (RSS) and proportional (PSS) memory of each with all its
# processes is taken. What the four floating windows add is measured on the reference: with four
# hidden windows whose pages load after the first paint, as the program's do, against the
# reference alone. Like with like: the program chooses its renderer itself (software where the
# machine has no drawing hardware), so the reference runs in the renderer the program picked, and
# both are also started in the other renderer, forced through WEBKIT_DISABLE_DMABUF_RENDERER; and
# the loaded panel fills a window of the panel's size, not the onboarding's, so the reference shows
# the loaded page in a window of that size (a paint costs with the pixels it covers).
# Prints every ratio.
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
first_paint="$build_dir/first_paint"
cc -O2 -o "$first_paint" bench/first_paint.c -lX11
state_file=$(mktemp); empty_file=$(mktemp); large_file=$(mktemp)
trap 'rm -f "$state_file" "$empty_file" "$large_file"' EXIT
python3 bench/idle_state.py "$state_file" shown 100
python3 bench/idle_state.py "$empty_file" shown 0
python3 bench/idle_state.py "$large_file" shown 10000
dist=$(pwd)/web/dist
[ -f "$dist/index.html" ] || { echo "web/dist is missing: build first"; exit 1; }
# The loaded panel's window for that state: the navigation (288) beside the detail pane (440), a
# floating panel as tall as the session's screen (scripts/with-session.sh) less its margins.
loaded_panel_size=728x1416

source bench/start_timing.bash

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

# measure CLASS STORED PATTERN COMMAND...: prints "EVENT_MS SCREEN_MS RSS PSS" for one start (with
# the settings file STORED in place, or nothing stored when it is "-"), or "none" when the first
# paint was not reported; SCREEN_MS is "none" when the screen never showed it.
measure() {
  local cls=$1 stored=$2; shift 2
  local work; work=$(mktemp -d)
  private_home "$work"
  if [ "$stored" != - ]; then
    mkdir -p "$XDG_DATA_HOME/app.vindle.desktop"
    cp "$stored" "$XDG_DATA_HOME/app.vindle.desktop/vindle.json"
  fi
  "$first_paint" "$cls" >"$work/screen" &
  local poller=$!
  start_until "$work" "$@"
  local result=none
  if [ -n "$elapsed" ]; then
    wait "$poller" || true
    sleep 3
    result="$elapsed $(cat "$work/screen") $(tree_memory "$started")"
  else
    kill "$poller" 2>/dev/null || true; wait "$poller" 2>/dev/null || true
  fi
  stop_started "$work"
  echo "$result"
}

# The renderer the program picks here, "software" or "gpu", as its log says at start.
unset WEBKIT_DISABLE_DMABUF_RENDERER
picked_renderer() {
  local work; work=$(mktemp -d)
  private_home "$work"
  start_until "$work" "renderer: " "$build_dir/vindle"
  local chose; chose=$(sed -n 's/.*renderer: \([a-z]*\).*/\1/p' "$work/log" | head -1)
  stop_started "$work"
  echo "${chose:-software}"
}
picked=$(picked_renderer)
if [ "$picked" = software ]; then same=1 other=0 other_name=gpu; else same=0 other=1 other_name=software; fi

declare -A figures
whos=(program reference alone program-loaded reference-loaded program-empty program-10000
      program-other reference-other program-loaded-other reference-loaded-other)
for i in $(seq "$runs"); do
  for who in "${whos[@]}"; do
    case $who in
      program) line=$(measure vindle - "page event from main: panel-painted" "$build_dir/vindle") ;;
      reference) line=$(measure startup_reference - "^painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$same "$reference" "$dist" 4) ;;
      alone) line=$(measure startup_reference - "^painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$same "$reference" "$dist" 0) ;;
      program-loaded) line=$(measure vindle "$state_file" "page event from main: panel-painted" "$build_dir/vindle") ;;
      reference-loaded) line=$(measure startup_reference "$state_file" "^painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$same REFERENCE_WINDOW_SIZE=$loaded_panel_size "$reference" "$dist" 4 "$state_file") ;;
      program-empty) line=$(measure vindle "$empty_file" "page event from main: panel-painted" "$build_dir/vindle") ;;
      program-10000) line=$(measure vindle "$large_file" "page event from main: panel-painted" "$build_dir/vindle") ;;
      program-other) line=$(measure vindle - "page event from main: panel-painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$other "$build_dir/vindle") ;;
      reference-other) line=$(measure startup_reference - "^painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$other "$reference" "$dist" 4) ;;
      program-loaded-other) line=$(measure vindle "$state_file" "page event from main: panel-painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$other "$build_dir/vindle") ;;
      reference-loaded-other) line=$(measure startup_reference "$state_file" "^painted" env WEBKIT_DISABLE_DMABUF_RENDERER=$other REFERENCE_WINDOW_SIZE=$loaded_panel_size "$reference" "$dist" 4 "$state_file") ;;
    esac
    if [ "$line" = none ]; then
      echo "startup: the $who's panel page never reported its first paint (\"panel-painted\")"
      exit 1
    fi
    read -r t s r p <<<"$line"
    figures[$who.t]+="$t "; figures[$who.s]+="$s "; figures[$who.r]+="$r "; figures[$who.p]+="$p "
  done
done
value() { tr ' ' '\n' <<<"${figures[$1]}" | grep -E '^[0-9]+$' | median; }

echo "startup: first paint as the page reports it and as the screen shows it, and memory 3 s later (median of $runs runs); the program picked the $picked renderer"
for who in "${whos[@]}"; do
  case $who in
    reference) label="reference (4 hidden windows)" ;;
    alone) label="reference (panel alone)" ;;
    program-loaded) label="program, loaded panel" ;;
    reference-loaded) label="reference, loaded panel" ;;
    program-empty) label="program, empty document" ;;
    program-10000) label="program, 10,000 items" ;;
    program-other) label="program, $other_name" ;;
    reference-other) label="reference, $other_name" ;;
    program-loaded-other) label="program, loaded, $other_name" ;;
    reference-loaded-other) label="reference, loaded, $other_name" ;;
    *) label=$who ;;
  esac
  printf '  %-30s reported %5s ms   on screen %5s ms   resident %7s KiB   proportional %7s KiB\n' \
    "$label" "$(value "$who.t")" "$(value "$who.s")" "$(value "$who.r")" "$(value "$who.p")"
done
awk -v pt="$(value program.t)" -v rt="$(value reference.t)" -v at="$(value alone.t)" \
    -v ps="$(value program.s)" -v rs="$(value reference.s)" -v as="$(value alone.s)" \
    -v pls="$(value program-loaded.s)" -v rls="$(value reference-loaded.s)" \
    -v pes="$(value program-empty.s)" -v pet="$(value program-empty.t)" \
    -v pfs="$(value program-10000.s)" -v pft="$(value program-10000.t)" \
    -v pr="$(value program.r)" -v rr="$(value reference.r)" -v pp="$(value program.p)" -v rp="$(value reference.p)" \
    -v pos="$(value program-other.s)" -v ros="$(value reference-other.s)" \
    -v plos="$(value program-loaded-other.s)" -v rlos="$(value reference-loaded-other.s)" \
    -v picked="$picked" -v other="$other_name" '
  function r(a, b) { return (a > 0 && b > 0) ? sprintf("%.2fx", a / b) : "n/a" }
  BEGIN {
  printf "  program / reference, onboarding, both %s: on screen %s (target <= 1.15x), reported %s, resident %s (target <= 1.05x), proportional %s\n", picked, r(ps, rs), r(pt, rt), r(pr, rr), r(pp, rp)
  printf "  program / reference, loaded panel, both %s: on screen %s (target <= 1.15x)\n", picked, r(pls, rls)
  printf "  program / reference, both %s: onboarding on screen %s, loaded panel on screen %s\n", other, r(pos, ros), r(plos, rlos)
  printf "  program, 10,000 items / empty document: on screen %s (target <= 1.5x), reported %s\n", r(pfs, pes), r(pft, pet)
  printf "  what the hidden windows add to the first paint on screen: %s (target <= 5%%)\n", (as > 0 ? sprintf("%+.1f%%", (rs/as - 1) * 100) : "n/a")
}'
