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

# The keyring answers on the session bus; its password comes on standard input. It runs in the
# foreground as this script's own child, so $! is the daemon itself: a daemonised one prints
# nothing here, and looking it up by name finds whichever keyring of the machine started last,
# perhaps a session's running beside this one.
keyring_log=$XDG_RUNTIME_DIR/keyring-daemon.log
gnome-keyring-daemon --foreground --unlock --components=secrets \
  <<<'vindle-test' >"$keyring_log" 2>&1 &
pids+=($!)
keyring_pid=$!
# Ready once it owns the secrets name on this session's bus; until then a libsecret call would
# have the bus start a keyring of its own, outside this script's hands.
keyring_ready=
for _ in $(seq 600); do
  if gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets \
      2>/dev/null | grep -qw "$keyring_pid"; then
    keyring_ready=1
    break
  fi
  if ! kill -0 "$keyring_pid" 2>/dev/null; then
    echo "with-session: the keyring daemon ended: $(cat "$keyring_log")" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$keyring_ready" ]; then
  echo "with-session: the keyring daemon did not take the secrets name in 60 s" >&2
  exit 1
fi
export GNOME_KEYRING_CONTROL=$XDG_RUNTIME_DIR/keyring

export GDK_BACKEND=x11 GDK_SCALE=1 NO_AT_BRIDGE=1
"$@"
