#!/usr/bin/env bash
# The real program's single-instance socket under a crowd: while 300 connections that never send
# a byte are held open on it (each one the program closes is opened again at once), 20 launches
# of a second copy in a row each hand over: the copy exits 0 and the running copy maps its
# hidden panel again. Prints how many of the 20 handed over.
#   second_launch_flood_e2e.sh VINDLE_BINARY
set -euo pipefail
binary=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/program_env.sh" second-launch-flood
source "$here/floating_steps.sh"

"$binary" >"$work/log" 2>&1 &
pid=$!
wait_for 120 grep -q "page ready: main$" "$work/log" || fail "the panel page did not say ready"
wait_for 60 mapped_vindle_except >/dev/null || fail "no mapped panel window"
panel=$(mapped_vindle_except)

python3 "$here/silent_clients.py" unix "$XDG_RUNTIME_DIR/app.vindle.desktop/instance.sock" 300 150 \
  >"$work/crowd.log" 2>&1 &
more_pids+=($!)
# The launches below prove something only against a crowd that is in: a first copy that stops
# taking connections leaves some of it waiting outside, and a crowd that never connected (a
# wrong socket path) would let every launch through untested.
wait_for 60 grep -q "holding 300" "$work/crowd.log" ||
  fail "the crowd did not get all 300 connections in: $(cat "$work/crowd.log")"

handed_over=0
for launch in $(seq 20); do
  python3 "$here/close_window.py" "$panel"
  wait_for 60 unmapped "$panel" || fail "closing did not hide the panel (launch $launch)"
  code=0 began=$SECONDS
  timeout 120 "$binary" >"$work/second.log" 2>&1 || code=$?
  echo "launch $launch: exit $code after $((SECONDS - began)) s"
  if [ "$code" -eq 0 ] && wait_for 60 viewable "$panel"; then
    handed_over=$((handed_over + 1))
  else
    echo "launch $launch: exit $code ($(cat "$work/second.log")); panel mapped: $(viewable "$panel" && echo yes || echo no)"
    [ $((launch - handed_over)) -lt 3 ] || break  # three failures tell enough
  fi
done
echo "launches that handed over with 300 silent connections held: $handed_over of 20"
[ "$handed_over" -eq 20 ] || fail "only $handed_over of 20 launches handed over"
kill -0 "$pid" || fail "the running copy ended"

kill -TERM "$pid"
expect_exit_zero SIGTERM
echo "PASS"
