# Shared by the start-up and idle benchmarks (sourced, so run-benchmarks.sh does not run it on its
# own): one start of a program in a private home, timed from process start to a line of its output.

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# private_home DIR: DIR becomes HOME, with its own XDG folders, for the next start.
private_home() {
  export HOME="$1" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_CACHE_HOME="$1/cache"
  export XDG_RUNTIME_DIR="$1/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
}

# start_until DIR PATTERN COMMAND...: starts COMMAND with its output in DIR/log and waits until a
# line matches PATTERN, the command ends, or 60 s pass. Sets `started` to its process id and
# `elapsed` to the milliseconds until the line came (empty when it never did).
start_until() {
  local dir=$1 pattern=$2; shift 2
  : >"$dir/log"
  local start; start=$(now_ms)
  VINDLE_LOG=debug "$@" >"$dir/log" 2>&1 &
  started=$! elapsed=
  until grep -q "$pattern" "$dir/log"; do
    if ! kill -0 "$started" 2>/dev/null || [ $(( $(now_ms) - start )) -gt 60000 ]; then return 0; fi
    sleep 0.005
  done
  elapsed=$(( $(now_ms) - start ))
}

# A process and all of its descendants.
family() { echo "$1"; local child; for child in $(pgrep -P "$1" || true); do family "$child"; done; }

# stop_started DIR: ends the started command, waits (up to 10 s) until the processes it started
# have ended too, so the next start does not share the machine with web processes still shutting
# down, and removes DIR.
stop_started() {
  local left; left=$(family "$started")
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  local deadline=$(( $(now_ms) + 10000 ))
  while [ -n "$left" ] && [ "$(now_ms)" -lt "$deadline" ]; do
    left=$(for pid in $left; do if kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi; done)
    if [ -n "$left" ]; then sleep 0.02; fi
  done
  rm -rf "$1"
}
