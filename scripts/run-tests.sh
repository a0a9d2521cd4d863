#!/usr/bin/env bash
# Runs every test of the project after a build: the native tests (ctest, inside a desktop session
# of their own so the display tests can start the real program), the native unit tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer (a build of their own in BUILD_DIR-sanitize),
# then the web tier's type check, unit tests and end-to-end tests. Stops at the first failing suite.
#   scripts/run-tests.sh BUILD_DIR [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
jobs=${2:-$(nproc)}
mkdir -p artefacts

echo "== native tests"
# ctest's limit only ends a test that hangs; the tests wait for states, so it leaves room for a
# machine several times oversubscribed.
scripts/with-session.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900

echo "== native unit tests under sanitizers"
scripts/run-sanitized-tests.sh "$build_dir-sanitize" "$jobs"

echo "== web type check"
(cd web && npm run --silent typecheck)

echo "== web unit tests"
(cd web && npm test --silent)

echo "== web end-to-end tests"
(cd web && npm run --silent e2e)
