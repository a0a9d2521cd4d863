#!/usr/bin/env bash
# Typing in the note editor with a large data document against an empty one (see views-editor.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/views-editor.mjs
