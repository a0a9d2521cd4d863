#!/usr/bin/env bash
# Typing: keystroke to paint in the panel's text fields (Today's quick add, a list's add field, the
# palette, a note's title and body) against the capture box, measured interleaved in one run, with
# a generated document of 100 items and one of 10,000. Each keystroke is an XTest key; the field's
# box on the screen is polled until its pixels change (bench/input_to_paint.c), the same way for
# the panel and the capture box, so the figure is what a person sees, from the key to the paint,
# whatever the page, the web process and the compositor did in between. Prints min / median / max
# of each field and its ratio to the capture box (target <= 1.5x). The program runs with the
# environment a user's start gives it; with VINDLE_BEFORE_BINARY (e.g. a build of main) that build
# is measured first, labelled "before", each run against its own capture box.
#   bench/typing.sh BUILD_DIR
exec bash "$(dirname "$0")/program_bench.bash" typing "${1:-build}"
