#!/usr/bin/env bash
# Serving the page and the main script from the embedded table against reading them from disk.
#   bench/assets.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
cmake --build "$build_dir" --target bench_assets >/dev/null
"$build_dir/bench_assets"
