#!/usr/bin/env bash
# Stands in for gnome-keyring-daemon on PATH in session_keyring_test.sh: the real daemon, with a
# neighbour session's keyring starting at the same moment (in a D-Bus session of its own), so
# that a session script which looks for "the newest keyring" finds the neighbour's. The
# neighbour's daemon PID goes to $NEIGHBOUR_DIR/daemon once it runs.
set -eu
real=/usr/bin/gnome-keyring-daemon
start_neighbour() {
  mkdir -m 700 "$NEIGHBOUR_DIR/run"
  XDG_RUNTIME_DIR=$NEIGHBOUR_DIR/run dbus-run-session -- \
    "$real" --unlock --components=secrets --foreground <<<'neighbour' >/dev/null 2>&1 &
  echo $! >"$NEIGHBOUR_DIR/session"
  local daemon=
  for _ in $(seq 600); do
    daemon=$(pgrep -P "$(cat "$NEIGHBOUR_DIR/session")" -f gnome-keyring-daemon || true)
    [ -n "$daemon" ] && break
    sleep 0.1
  done
  echo "$daemon" >"$NEIGHBOUR_DIR/daemon"
}
case " $* " in
  *" --daemonize "*)
    status=0
    "$real" "$@" || status=$?
    start_neighbour
    exit "$status"
    ;;
esac
start_neighbour
exec "$real" "$@"
