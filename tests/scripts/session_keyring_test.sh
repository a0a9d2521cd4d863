#!/usr/bin/env bash
# Sessions of scripts/with-session.sh side by side each end their own keyring daemon and no
# other. First three sessions start at once, each tells the daemon that owns the secrets name on
# its own bus and stays up until all three have told theirs; then they end one by one, and after
# each end its own daemon is gone while the others' still run. Then one session starts while a
# neighbour's keyring starts at the same moment (neighbour_keyring.sh): the session's end leaves
# the neighbour's daemon running.
#   tests/scripts/session_keyring_test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
session_pids=()
# Each session is let go rather than killed: a killed dbus-run-session leaves its session's
# script, display and daemon running with nobody to end them.
finish() {
  for n in 1 2 3 own; do touch "$work/end.$n"; done
  for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -s "$work/neighbour/daemon" ]; then
    kill "$(cat "$work/neighbour/daemon")" 2>/dev/null || true
    wait "$(cat "$work/neighbour/session")" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# Inside one session: writes the PID of the daemon on its bus, then waits for its go to end.
cat >"$work/inside.sh" <<'INSIDE'
set -eu
gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets |
  sed -n 's/.*uint32 \([0-9]*\).*/\1/p' >"$1.tmp"
mv "$1.tmp" "$1"
while [ ! -e "$2" ]; do sleep 0.1; done
INSIDE

# A deadline for a state, generous for a busy machine.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1800); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: $what" >&2
  exit 1
}

for n in 1 2 3; do
  env -u VINDLE_SESSION_INNER -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL \
    "$root/scripts/with-session.sh" bash "$work/inside.sh" "$work/daemon.$n" "$work/end.$n" \
    >"$work/session.$n.log" 2>&1 &
  session_pids+=($!)
done
for n in 1 2 3; do wait_for "session $n told its keyring daemon" test -s "$work/daemon.$n"; done

daemon=()
for n in 1 2 3; do daemon[n]=$(cat "$work/daemon.$n"); done
if [ "${daemon[1]}" = "${daemon[2]}" ] || [ "${daemon[2]}" = "${daemon[3]}" ] ||
  [ "${daemon[1]}" = "${daemon[3]}" ]; then
  echo "FAIL: the sessions share a keyring daemon: ${daemon[*]}" >&2
  exit 1
fi

alive() { kill -0 "$1" 2>/dev/null && [ "$(ps -o stat= -p "$1" | cut -c1)" != Z ]; }
gone() { ! alive "$1"; }
for n in 1 2 3; do
  touch "$work/end.$n"
  wait "${session_pids[n - 1]}" || { echo "FAIL: session $n: $(cat "$work/session.$n.log")" >&2; exit 1; }
  wait_for "session $n ended its own keyring daemon ${daemon[n]}" gone "${daemon[n]}"
  for other in $(seq $((n + 1)) 3); do
    if ! alive "${daemon[other]}"; then
      echo "FAIL: the end of session $n ended the keyring daemon of session $other" >&2
      exit 1
    fi
  done
done
mkdir -p "$work/bin" "$work/neighbour"
ln -s "$root/tests/scripts/neighbour_keyring.sh" "$work/bin/gnome-keyring-daemon"
env -u VINDLE_SESSION_INNER -u DBUS_SESSION_BUS_ADDRESS -u GNOME_KEYRING_CONTROL \
  PATH="$work/bin:$PATH" NEIGHBOUR_DIR="$work/neighbour" \
  "$root/scripts/with-session.sh" bash "$work/inside.sh" "$work/daemon.own" "$work/end.own" \
  >"$work/session.own.log" 2>&1 &
session_pids+=($!)
wait_for "the session told its keyring daemon" test -s "$work/daemon.own"
wait_for "the neighbour's keyring daemon started" test -s "$work/neighbour/daemon"
own=$(cat "$work/daemon.own")
neighbour=$(cat "$work/neighbour/daemon")
touch "$work/end.own"
wait "${session_pids[3]}" || { echo "FAIL: session: $(cat "$work/session.own.log")" >&2; exit 1; }
wait_for "the session ended its own keyring daemon $own" gone "$own"
if ! alive "$neighbour"; then
  echo "FAIL: the session's end ended the neighbour's keyring daemon $neighbour" >&2
  exit 1
fi
echo "2 passed, 0 failed"
