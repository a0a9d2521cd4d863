#!/usr/bin/env bash
# Runs one command inside a desktop session of its own: a private D-Bus session bus, an unlocked
# keyring (secrets only) and an Xvfb display of 2560x1440. Everything started here is ended by PID
# when the command returns, since PID 1 on the test machines does not reap orphans, and the
# session's runtime directory is removed. Called inside a session, it runs the command there.
#   scripts/with-session.sh COMMAND [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${VINDLE_SESSION_INNER:-}" ]; then
  export VINDLE_SESSION_INNER=1
  # A runtime directory of this session's own, made before the bus: what the bus starts (the
  # accessibility bus keeps its socket there, else in ~/.cache) is never shared with a session
  # running beside this one.
  XDG_RUNTIME_DIR=$(mktemp -d /tmp/vindle-run.XXXXXX)
  VINDLE_SESSION_RUNTIME_DIR=$XDG_RUNTIME_DIR
  export XDG_RUNTIME_DIR VINDLE_SESSION_RUNTIME_DIR
  chmod 700 "$XDG_RUNTIME_DIR"
  exec dbus-run-session -- "$here/with-session.sh" "$@"
fi

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  # The runtime directory this session made for itself, not one it was handed.
  if [ "${VINDLE_SESSION_RUNTIME_DIR:-}" = "$XDG_RUNTIME_DIR" ]; then rm -rf "$XDG_RUNTIME_DIR"; fi
}
trap cleanup EXIT

# Xvfb writes the display number it picked to the given descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 2560x1440x24 -nolisten tcp -ac >/dev/null 2>&1 &
pids+=($!)
read -r -t 20 display_number <&"$display_fd"
exec {display_fd}<&-
export DISPLAY=":$display_number"

# The keyring answers on the session bus; its password comes on standard input.
eval "$(printf 'vindle-test\n' | gnome-keyring-daemon --unlock --components=secrets --daemonize)"
keyring_pid=${GNOME_KEYRING_PID:-$(pgrep -n -f 'gnome-keyring-daemon --unlock' || true)}
[ -n "$keyring_pid" ] && pids+=("$keyring_pid")
export GNOME_KEYRING_CONTROL

export GDK_BACKEND=x11 GDK_SCALE=1 NO_AT_BRIDGE=1
"$@"
