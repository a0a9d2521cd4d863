#!/usr/bin/env bash
# The list view's opening, its scroll to the end and a check toggle against static HTML, and a toggle in each item view
# with a 10,000-item document against a small one (see views-lists.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/views-lists.mjs
