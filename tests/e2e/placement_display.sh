#!/usr/bin/env bash
# Runs the placement display test on an X server of its own with two monitors. Xvfb offers a single
# RandR output and GTK counts monitors by output, so this uses Xorg with the dummy driver, whose
# outputs DUMMY0 and DUMMY1 become two monitors: 1920x1080 at (0, 0), the primary, and 1680x1050
# to its right, made scale 1.5 through the scale table. The server is ended by its PID.
#   tests/e2e/placement_display.sh TEST_BINARY [GTEST_FILTER_ARGS...]
set -euo pipefail
binary=$1
shift

dir=$(mktemp -d /tmp/vindle-placement.XXXXXX)
cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
CONF

server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT

# Xorg writes the display number it picked to the given descriptor.
exec {display_fd}<> <(:)
Xorg -config "$dir/xorg.conf" -displayfd "$display_fd" -noreset -nolisten tcp -novtswitch \
  -logfile "$dir/xorg.log" >/dev/null 2>&1 &
server=$!
if ! read -r -t 20 display_number <&"$display_fd"; then
  echo "placement_display: Xorg did not start" >&2
  cat "$dir/xorg.log" >&2 || true
  exit 1
fi
exec {display_fd}<&-
export DISPLAY=":$display_number"

xrandr --output DUMMY0 --mode 1920x1080 --pos 0x0 --primary
xrandr --addmode DUMMY1 1680x1050
xrandr --output DUMMY1 --mode 1680x1050 --right-of DUMMY0
# A full query makes the server probe its outputs again; until then toolkits that read the current
# state without probing still see DUMMY1 as disconnected.
xrandr >/dev/null

export GDK_BACKEND=x11 GDK_SCALE=1 NO_AT_BRIDGE=1
export VINDLE_SCALES=",1.5"
# One process per test: the toolkit is set up once per process.
status=0
suite=
while IFS= read -r line; do
  case "$line" in
    " "*) name=${line#  }; name=${name%% *}
          timeout 120 "$binary" --gtest_filter="$suite$name" || status=1 ;;
    *) suite=$line ;;
  esac
done < <("$binary" --gtest_list_tests "$@")
exit "$status"
