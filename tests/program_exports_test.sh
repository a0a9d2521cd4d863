#!/usr/bin/env bash
# The program keeps its code to itself: its dynamic symbol table holds no C++ function. A function
# it exported would take the calls of any system library holding the same one, as WebKit's
# JavaScript engine holds the standard library's templates; in a sanitized build that
# instrumented copy checks the engine's objects and aborts the program.
#   program_exports_test.sh PROGRAM
set -euo pipefail
program=$1
# Code only: the vtables and type descriptions the program copies from the libraries it links
# stay exported under the libraries' own names, as the dynamic linker wants.
exported=$(nm -D --defined-only "$program" | awk '$2 ~ /^[TWi]$/ && $3 ~ /^_Z/ {print $3}' | c++filt)
if [ -n "$exported" ]; then
  echo "FAIL: $(wc -l <<<"$exported") C++ functions exported by $program, among them:"
  head -10 <<<"$exported" | cut -c1-200
  exit 1
fi
echo "PASS: $(nm -D --defined-only "$program" | wc -l) symbols exported, no C++ function among them"
