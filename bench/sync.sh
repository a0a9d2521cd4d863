#!/usr/bin/env bash
# One sync cycle of a large document against the fake Drive, beside the same requests with only
# parsing and re-serialising (see sync.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/sync.mjs
