#!/usr/bin/env bash
# Start-up benchmark: time from process start to the main page's first complete load, and the
# resident memory of the program with its web processes once the pages have settled, side by side
# with a minimal reference (bench/startup_reference.c: one bare WebKitGTK window loading the same
# built pages from disk). Prints both measurements and the ratios program / reference.
#   bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
runs=${2:-5}
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$build_dir" "$runs"
fi

reference="$build_dir/startup_reference"
cc -O2 -o "$reference" bench/startup_reference.c $(pkg-config --cflags --libs webkit2gtk-4.1)
dist=$(pwd)/web/dist
[ -f "$dist/index.html" ] || { echo "web/dist is missing: build first"; exit 1; }

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A process and all of its descendants.
family() { echo "$1"; local child; for child in $(pgrep -P "$1" || true); do family "$child"; done; }

# Resident memory in KiB of a process and all of its descendants.
tree_rss() {
  local total=0 pid rss
  for pid in $(family "$1"); do
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    total=$((total + ${rss:-0}))
  done
  echo "$total"
}

# measure PATTERN COMMAND...: prints "MS KIB" for one start.
measure() {
  local pattern=$1; shift
  local work; work=$(mktemp -d)
  export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
  export XDG_RUNTIME_DIR="$work/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  local start; start=$(now_ms)
  VINDLE_LOG=debug "$@" >"$work/log" 2>&1 &
  local pid=$!
  until grep -q "$pattern" "$work/log"; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/log"; return 1; }
    sleep 0.005
  done
  local loaded=$(( $(now_ms) - start ))
  sleep 3
  local rss; rss=$(tree_rss "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$work"
  echo "$loaded $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

prog_t=(); prog_m=(); ref_t=(); ref_m=()
for i in $(seq "$runs"); do
  read -r t m < <(measure "page loaded: main" "$build_dir/vindle"); prog_t+=("$t"); prog_m+=("$m")
  read -r t m < <(measure "^loaded" "$reference" "$dist"); ref_t+=("$t"); ref_m+=("$m")
done
pt=$(printf '%s\n' "${prog_t[@]}" | median); pm=$(printf '%s\n' "${prog_m[@]}" | median)
rt=$(printf '%s\n' "${ref_t[@]}" | median); rm_=$(printf '%s\n' "${ref_m[@]}" | median)
echo "startup (median of $runs runs)"
printf '  program:   first load %5d ms   resident %7d KiB (with its web processes)\n' "$pt" "$pm"
printf '  reference: first load %5d ms   resident %7d KiB\n' "$rt" "$rm_"
awk -v pt="$pt" -v rt="$rt" -v pm="$pm" -v rm="$rm_" \
  'BEGIN { printf "  ratio time %.2fx (target <= 1.3x)   ratio memory %.2fx (target <= 1.2x)\n", pt/rt, pm/rm }'
