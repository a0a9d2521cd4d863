#!/usr/bin/env bash
# The item views and the palette in the real program (WebKitGTK under Xvfb), input to paint, each
# against its reference in the same run: opening a 2,000-item list against a 50-item one, in list
# and in board mode (a click on the list's row in the navigation, then the detail pane polled until
# it changes; target <= 1.5x), and opening the palette with Ctrl+K with 10,000 items against 100
# (the screen polled where the popup window appears; target <= 1.3x). See bench/program_views.py.
#   bench/views-program.sh BUILD_DIR
exec bash "$(dirname "$0")/program_bench.bash" lists "${1:-build}"
