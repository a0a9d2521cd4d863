#!/usr/bin/env bash
# The data document's sync cycle against JSON parsing of the same documents (see merge.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/merge.mjs
