#!/usr/bin/env bash
# Runs one of bench/program_views.py's measures on the real program inside a desktop session of
# its own, with the input-to-paint poller built beside the program. The program runs with the
# environment a user's start gives it. With VINDLE_BEFORE_BINARY (e.g. a build of main) the same
# measure runs on that build first, labelled "before", then on this one, labelled "after"; each
# run has its own reference.
#   bench/program_bench.bash MEASURE BUILD_DIR   (MEASURE: typing or lists)
set -euo pipefail
cd "$(dirname "$0")/.."
measure=$1
build_dir=$(cd "${2:-build}" && pwd)
if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  exec scripts/with-session.sh bash "$0" "$measure" "$build_dir"
fi
cc -O2 -o "$build_dir/input_to_paint" bench/input_to_paint.c $(pkg-config --cflags --libs x11 xtst)
if [ -n "${VINDLE_BEFORE_BINARY:-}" ]; then
  echo "== before: $VINDLE_BEFORE_BINARY"
  python3 bench/program_views.py "$measure" "$VINDLE_BEFORE_BINARY" "$build_dir/input_to_paint"
  echo "== after: $build_dir/vindle"
fi
python3 bench/program_views.py "$measure" "$build_dir/vindle" "$build_dir/input_to_paint"
