#!/usr/bin/env bash
# The sign-in listener's redirect while 500 silent clients hold it (and each of the other
# listeners, when LISTENERS is more than 1), against a quiet listener, in one run
# (bench/listener_flood.cc).
#   bench/listener_flood.sh BUILD_DIR [CROWD] [ROUNDS] [LISTENERS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
cmake --build "$build_dir" --target bench_listener_flood >/dev/null
"$build_dir/bench/bench_listener_flood" "${2:-500}" "${3:-10}" "${4:-1}"
