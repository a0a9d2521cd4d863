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
#   view-still    the same with the mascot still: the share of the view's own clocks
#   hidden-top with a 10,000-item document
# and three references, bare WebKitGTK windows (bench/startup_reference.c) counted the same way:
#   bare          a page whose one-second timer does nothing (bench/reference_pages/idle.html)
#   bare-mascot   a page stepping one small SVG at the mascot's rate (reference_pages/mascot.html)
#   bare-focus    a window of the focus view's size ticking a ring and its clock once a second and
#                 stepping a mascot-sized SVG at the mascot's rate (reference_pages/focus.html)
#   bare-focus-pair  the same page moving what the view moves: its two clocks and two mascots
# The program runs with the environment a user's start gives it: it chooses its renderer itself.
# The passes, side by side:
#   before        VINDLE_BEFORE_BINARY (e.g. a build of main), when given
#   after         this build
#   forced-off    this build with WEBKIT_DISABLE_DMABUF_RENDERER=1 (WebKit paints damage only)
#   forced-on     this build with WEBKIT_DISABLE_DMABUF_RENDERER=0 (WebKit's DMA-BUF renderer)
# The references run once in each renderer; a pass is compared with the references in the
# renderer it drew with (the program logs its choice; a build that does not choose uses WebKit's
# default). Prints every figure, split by process, and per pass the ratios with their targets.
#   bench/idle.sh BUILD_DIR [SECONDS]
# IDLE_PASSES picks passes (default "before after forced-off forced-on"), IDLE_STATES states
# (STATE:ITEMS, e.g. "view:0 block-side:0"; default all); IDLE_JOBS measurements
# run side by side (3): each has its own X server and only CPU time is counted.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
seconds=${2:-60}
jobs=${IDLE_JOBS:-3}
passes=${IDLE_PASSES:-before after forced-off forced-on}
after_binary=${VINDLE_BINARY:-$build_dir/vindle}
before_binary=${VINDLE_BEFORE_BINARY:-}

reference="$build_dir/startup_reference"
cc -O2 -o "$reference" bench/startup_reference.c $(pkg-config --cflags --libs webkit2gtk-4.1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for page in idle mascot focus; do
  mkdir "$out/$page" && cp "bench/reference_pages/$page.html" "$out/$page/index.html"
done
mkdir "$out/focus-pair"
sed 's/^<html>/<html data-parts="pair">/' bench/reference_pages/focus.html >"$out/focus-pair/index.html"

all_states=(hidden-side:0 hidden-top:0 shown:0 still:0 block-side:0 block-top:0 view:0 view-still:0
            hidden-top:10000)
forced_states=(hidden-side:0 hidden-top:0 shown:0 still:0 block-side:0 view:0)
if [ -n "${IDLE_STATES:-}" ]; then read -ra all_states <<<"$IDLE_STATES"; forced_states=("${all_states[@]}"); fi
# "PASS STATE:ITEMS" for every measurement, then the references in both renderers.
measurements=()
for pass in $passes; do
  case $pass in
    before) [ -n "$before_binary" ] || { echo "no VINDLE_BEFORE_BINARY: the before pass is left out"; continue; }
            for s in "${all_states[@]}"; do measurements+=("$pass $s"); done ;;
    after) for s in "${all_states[@]}"; do measurements+=("$pass $s"); done ;;
    forced-off|forced-on) for s in "${forced_states[@]}"; do measurements+=("$pass $s"); done ;;
    *) echo "unknown pass $pass" >&2; exit 2 ;;
  esac
done
for renderer in off on; do
  measurements+=("bare-$renderer bare:0" "bare-$renderer bare-mascot:0" "bare-$renderer bare-focus:0"
                 "bare-$renderer bare-focus-pair:0")
done
# The focus view's window: the collapsed rail and the detail pane, as tall as the screen of the
# session (scripts/with-session.sh).
focus_view_size=516x1440

# The variable each pass sets: none for before and after, as a user starts the program.
pass_env() {
  case $1 in
    forced-off|bare-off) echo "WEBKIT_DISABLE_DMABUF_RENDERER=1" ;;
    forced-on|bare-on) echo "WEBKIT_DISABLE_DMABUF_RENDERER=0" ;;
  esac
}

echo "machine load before: $(uptime | sed 's/.*load average/load average/')"
for m in "${measurements[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  pass=${m%% *} run=${m#* }
  state=${run%%:*} items=${run##*:}
  binary=$after_binary; [ "$pass" = before ] && binary=$before_binary
  page=$out/idle; measured=$state
  size=""
  case $state in
    bare) measured=reference ;;
    bare-mascot) measured=reference page=$out/mascot ;;
    bare-focus) measured=reference page=$out/focus size="REFERENCE_WINDOW_SIZE=$focus_view_size" ;;
    bare-focus-pair) measured=reference page=$out/focus-pair size="REFERENCE_WINDOW_SIZE=$focus_view_size" ;;
  esac
  file="$out/$pass.$state.$items"
  forced=$(pass_env "$pass")
  (env -u VINDLE_SESSION_INNER -u WEBKIT_DISABLE_DMABUF_RENDERER ${forced:+"$forced"} ${size:+"$size"} \
     scripts/with-session.sh bash bench/idle_measure.bash "$binary" "$reference" "$page" "$measured" \
     "$items" "$seconds" >"$file" 2>"$file.err" ||
   echo "failed: $(tail -3 "$file.err" | tr '\n' ' ')" >"$file") &
done
wait
echo "machine load after: $(uptime | sed 's/.*load average/load average/')"

figures() { grep -E '^(ui=|failed)' "$out/$1" 2>/dev/null | tail -1; }
total() { figures "$1" | awk -F'[ =]' '/^ui=/ { print $2 + $4 + $6 + $8 + $10 }'; }
# The renderer a pass drew with: "off" (damage only) or "on" (DMA-BUF).
renderer_of() {
  case $1 in
    forced-off) echo off ;;
    forced-on) echo on ;;
    *) local chose; chose=$(cat "$out/$1".* 2>/dev/null | sed -n 's/^renderer=//p' | head -1)
       case $chose in software|*=1*) echo off ;; *) echo on ;; esac ;;
  esac
}

echo "idle CPU over $seconds s, ms (every process of the program or reference, and its X server)"
for m in "${measurements[@]}"; do
  pass=${m%% *} run=${m#* }
  state=${run%%:*} items=${run##*:}
  label="$pass $state"; [ "$items" -gt 0 ] && label="$label ($items items)"
  chose=$(sed -n 's/^renderer=//p' "$out/$pass.$state.$items" 2>/dev/null | head -1)
  printf "  %-34s total %6s   %s%s\n" "$label" "$(total "$pass.$state.$items")" \
    "$(figures "$pass.$state.$items")" "${chose:+   renderer: $chose}"
  # Where the time went, thread by thread: what to look at when a ratio misses its target.
  threads=$(sed -n 's/^threads=//p' "$out/$pass.$state.$items" 2>/dev/null | tr ',' ' ')
  [ -z "$threads" ] || printf "  %-34s %s\n" "" "$threads"
done

ratio() {  # ratio LABEL A B TARGET|-: "-" prints the ratio with no target
  local a b; a=$(total "$2" || true) b=$(total "$3" || true)
  awk -v l="$1" -v a="${a:-0}" -v b="${b:-0}" -v t="$4" 'BEGIN {
    printf "    %-44s %s%s\n", l, (a > 0 && b > 0 ? sprintf("%.2fx", a / b) : "n/a"),
      (t == "-" ? "" : " (target <= " t ")") }'
}
echo "ratios, each against its reference in the same run"
for pass in $passes; do
  # A pass measured in some states only (IDLE_STATES) prints n/a for the ratios it lacks.
  compgen -G "$out/$pass.*" >/dev/null || continue
  bare="bare-$(renderer_of "$pass")"
  echo "  $pass (references: $bare, the renderer it drew with)"
  ratio "shown / $bare-mascot" "$pass.shown.0" "$bare.bare-mascot.0" 1.5x
  ratio "shown / still" "$pass.shown.0" "$pass.still.0" 1.5x
  ratio "hidden-side / $bare" "$pass.hidden-side.0" "$bare.bare.0" 1.5x
  ratio "hidden-top / $bare" "$pass.hidden-top.0" "$bare.bare.0" 3x
  ratio "view / $bare-focus" "$pass.view.0" "$bare.bare-focus.0" 1.3x
  ratio "view / $bare-focus-pair (the same parts)" "$pass.view.0" "$bare.bare-focus-pair.0" -
  ratio "view / block-side" "$pass.view.0" "$pass.block-side.0" 3x
  ratio "view / block-top" "$pass.view.0" "$pass.block-top.0" 3x
  ratio "view-still / block-side" "$pass.view-still.0" "$pass.block-side.0" 3x
  ratio "block-side / hidden-side" "$pass.block-side.0" "$pass.hidden-side.0" 1.5x
  ratio "hidden-top 10,000 / empty" "$pass.hidden-top.10000" "$pass.hidden-top.0" 1.1x
done
echo "the renderers side by side (this build, DMA-BUF off / on)"
for s in "${forced_states[@]}" bare-focus-pair:0 bare-focus:0 bare-mascot:0 bare:0; do
  state=${s%%:*}
  case $state in bare*) off="bare-off.$state.0" on="bare-on.$state.0" ;; *) off="forced-off.$state.0" on="forced-on.$state.0" ;; esac
  [ -e "$out/$off" ] || continue
  printf "  %-14s off %6s   on %6s\n" "$state" "$(total "$off")" "$(total "$on")"
done
