# Helpers of the display tests in which a countdown's end must show the panel: the time in
# milliseconds, a settings file with a running countdown, the program started with one, and the wait
# for the panel to map itself on time. Sourced after program_env.sh.

now_ms() { date +%s%3N; }

# seed_countdown SETTINGS_JSON END_MS TOTAL_MS [STATE_FIELDS]: a settings file past onboarding
# (seed_state.py, found in $here) with the settings given and one running countdown, "Fideos",
# ending at END_MS; STATE_FIELDS ('"key": value, ...') are laid over the rest of the state.
seed_countdown() {
  python3 "$here/seed_state.py" "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" "$1" \
    "{${4:+$4, }\"timers\": [{\"id\": \"tm1\", \"name\": \"Fideos\", \"total\": $3, \"endAt\": $2, \"left\": null, \"done\": false}]}"
}

# start_with_countdown SETTINGS_JSON AHEAD_MS LEFT_MS STATE_FIELDS READY...: starts the program
# ($binary, its log in $work/log, $pid) with a countdown ending AHEAD_MS from now (seed_countdown;
# STATE_FIELDS may be empty) and waits until READY (a command) holds. Sets end_at. What the test
# watches must start at least LEFT_MS before the end: a busy machine can take half a minute to
# start the program, so when less is left the program is ended and started again with a countdown
# as much longer as that start took.
start_with_countdown() {
  local settings=$1 ahead=$2 need=$3 fields=$4 attempt began took
  shift 4
  for attempt in 1 2 3; do
    began=$(now_ms)
    end_at=$(( began + ahead ))
    seed_countdown "$settings" "$end_at" "$ahead" "$fields"
    "$binary" >"$work/log" 2>&1 &
    pid=$!
    wait_for 120 "$@" || fail "the program did not get ready within 2 minutes"
    [ $(( end_at - $(now_ms) )) -lt "$need" ] || return 0
    took=$(( $(now_ms) - began ))
    echo "the program took $took ms to get ready; started again with a countdown $took ms longer"
    end_program
    ahead=$(( ahead + took ))
  done
  fail "the program took too long to start three times: the last took $took ms"
}

# expect_shown_at_end END_MS WHAT COMMAND...: COMMAND (is the panel mapped?) stays false until
# 1 s before END_MS and turns true after it, and the panel's log says the countdown was noticed at
# the wake set for its end, not at the ticker's routine wake (every 30 s while a clock runs) nor at
# a start after the end. Prints how late the panel came: a loaded machine takes seconds to lay out
# and map a window, which is no fault of the timing, so the lateness is reported, not bounded.
expect_shown_at_end() {
  local end=$1 what=$2 shown_at= late
  shift 2
  while [ $(( end - $(now_ms) )) -gt 1000 ]; do
    "$@" && fail "the panel was shown $(( end - $(now_ms) )) ms before the countdown's end"
    sleep 0.2
  done
  until [ $(( $(now_ms) - end )) -gt 120000 ]; do
    if "$@"; then shown_at=$(now_ms); break; fi
    sleep 0.02
  done
  [ -n "$shown_at" ] || fail "the panel did not show itself within 2 minutes of the countdown's end"
  late=$(( shown_at - end ))
  echo "[lateness] countdown in $what: the panel mapped $late ms after the timer's end"
  [ "$late" -ge 0 ] || fail "the panel was shown before the countdown ended ($late ms)"
  wait_for 30 grep -q "CONSOLE INFO \[vindle\] ticker: a countdown ended, noticed " "$work/log" ||
    fail "the panel did not log the countdown's end"
  grep -q "CONSOLE INFO \[vindle\] ticker: a countdown ended, noticed at the wake set for its end$" "$work/log" ||
    fail "the countdown was not noticed at the wake set for its end: $(grep -o 'ticker: .*' "$work/log")"
}
