#!/usr/bin/env bash
# The native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a build directory
# of their own, inside a desktop session (so the keyring and toolkit tests run too); then the
# program itself, built the same way, through one real session (tests/e2e/sanitized_program_e2e.py).
# The other display tests stay in the normal build: WebKit's web and network processes are not
# built with the sanitizers, and starting them under an instrumented UI process multiplies the time
# of every display test while reporting only the toolkit's own allocations; one session of the
# program is what shows our own code clean where it meets the toolkit.
#   scripts/run-sanitized-tests.sh [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-sanitize}
jobs=${2:-$(nproc)}
mkdir -p artefacts

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DVINDLE_SANITIZE=ON -Wno-dev >/dev/null
cmake --build "$build_dir" -j "$jobs" --target vindle_tests vindle

# Leaks of GLib and the toolkit's own process-long allocations are not ours (tests/lsan.supp).
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
scripts/with-session.sh ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 900

scripts/with-session.sh /usr/bin/python3 tests/e2e/sanitized_program_e2e.py "$build_dir/vindle" artefacts
