#!/usr/bin/env bash
# Runs the benchmarks under bench/ and prints their ratios. Never part of the test command.
#   scripts/run-benchmarks.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
for b in bench/*.sh; do
  [ -e "$b" ] || continue
  echo "== $b"
  bash "$b" "$build_dir"
done
