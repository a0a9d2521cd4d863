#!/usr/bin/env bash
# The checks a store file's text goes through at load (bench/load_checks_bench.cc): the UTF-8
# check against simdjson's validator, and the findings of the load pass against a simdjson parse.
#   bench/load_checks.sh BUILD_DIR [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "${1:-build}" && pwd)
cmake --build "$build_dir" --target bench_load_checks >/dev/null
"$build_dir/bench/bench_load_checks" "${2:-31}"
