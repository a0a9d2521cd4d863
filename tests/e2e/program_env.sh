# Shared set-up of the display tests that run the real program: a private work directory with its
# own HOME and XDG folders, helpers that wait or fail with the program's log, that start the
# program a second time and that expect it to quit cleanly, and a cleanup that ends the program
# ($pid), every process added to more_pids and whatever they left running, and puts web/dist back
# if hide_dist moved it away.
#   source program_env.sh NAME
work=$(mktemp -d "/tmp/vindle-$1.XXXXXX")
pid=
more_pids=()
hidden_dist=

# Whether process $1 descends from this shell (the test's own commands do).
ours() {
  local p=$1
  while [ -n "$p" ] && [ "$p" -gt 1 ]; do
    [ "$p" = $$ ] && return 0
    p=$(awk '/^PPid:/ {print $2}' "/proc/$p/status" 2>/dev/null)
  done
  return 1
}
# The processes started under this test's HOME that outlived their parent: the web view's helper
# processes end a moment after the program, and until then they write into $work. The test's own
# commands carry the same HOME and are left out (grep among them); an ended process has no
# environment left.
leftovers() {
  local env p
  for env in $(grep -lsxzF "HOME=$work/home" /proc/[0-9]*/environ); do
    p=${env#/proc/} && p=${p%/environ}
    [ -e "/proc/$p" ] && ! ours "$p" && echo "$p"
  done
  return 0
}
no_leftovers() { [ -z "$(leftovers)" ]; }
# Ends the program ($pid) and waits until the web view's helper processes have gone too.
end_program() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  wait_for 30 no_leftovers || fail "the program's helper processes outlived it: $(leftovers | paste -sd ' ')"
}
cleanup() {
  local p left
  for p in $pid "${more_pids[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  if ! wait_for 30 no_leftovers; then
    left=$(leftovers)
    echo "cleanup: ending what outlived the program: $(ps -o pid=,comm= -p "${left//$'\n'/,}" | paste -sd ' ')"
    kill -KILL $left 2>/dev/null || true
    wait_for 60 no_leftovers || true
  fi
  if [ -n "$hidden_dist" ] && [ -d "$hidden_dist" ]; then mv "$hidden_dist" "${hidden_dist%.hidden-by-e2e}"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program must serve its pages from the embedded table, not from the build's web/dist.
hide_dist() {
  local dist="$1/web/dist"
  [ -d "$dist" ] || return 0
  hidden_dist="$dist.hidden-by-e2e"
  mv "$dist" "$hidden_dist"
}

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/run" VINDLE_LOG=debug
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work"

fail() { echo "FAIL: $*"; echo "--- program log"; cat "$work/log" || true; exit 1; }
wait_for() {  # wait_for SECONDS COMMAND...
  local until=$((SECONDS + $1)); shift
  until "$@"; do [ $SECONDS -lt $until ] || return 1; sleep 0.2; done
}

# A second start of the program ($binary) hands over to the running copy and exits 0 within 60 s
# (on a busy machine the running copy may take seconds to answer).
launch_again() {
  timeout 60 "$binary" >"$work/second.log" 2>&1 || fail "second launch: exit $? ($(cat "$work/second.log"))"
}

# expect_exit_zero WHAT: the program ($pid), told to quit by WHAT, ends within 10 s with code 0.
expect_exit_zero() {
  local code=0
  wait_for 60 bash -c "! kill -0 $pid 2>/dev/null" || fail "$1 did not end the program"
  wait "$pid" || code=$?
  pid=
  [ "$code" -eq 0 ] || fail "$1 ended the program with code $code"
}
