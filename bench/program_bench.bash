#!/usr/bin/env bash
# Runs one of bench/program_views.py's measures on the real program inside a desktop session of
# its own, with the input-to-paint poller built beside the program.
#   bench/program_bench.bash MEASURE BUILD_DIR   (MEASURE: typing or lists)
set -euo pipefail
cd "$(dirname "$0")/.."
measure=$1
build_dir=$(cd "${2:-build}" && pwd)
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$measure" "$build_dir"
fi
cc -O2 -o "$build_dir/input_to_paint" bench/input_to_paint.c $(pkg-config --cflags --libs x11 xtst)
python3 bench/program_views.py "$measure" "$build_dir/vindle" "$build_dir/input_to_paint"
