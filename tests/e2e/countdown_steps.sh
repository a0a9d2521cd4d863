# Helpers of the display tests in which a countdown's end must show the panel: the time in
# milliseconds, a settings file with a running countdown, and the wait for the panel to map itself on time. Sourced after program_env.sh.

now_ms() { date +%s%3N; }

# seed_countdown SETTINGS_JSON END_MS TOTAL_MS: a settings file past onboarding (seed_state.py,
# found in $here) with the settings given and one running countdown, "Fideos", ending at END_MS.
seed_countdown() {
  python3 "$here/seed_state.py" "$XDG_DATA_HOME/app.vindle.desktop/vindle.json" "$1" \
    "{\"timers\": [{\"id\": \"tm1\", \"name\": \"Fideos\", \"total\": $3, \"endAt\": $2, \"left\": null, \"done\": false}]}"
}

# expect_shown_at_end END_MS WHAT COMMAND...: COMMAND (is the panel mapped?) stays false until
# 1 s before END_MS and turns true within 5 s after it. Prints how late the panel came. On a quiet
# machine it comes within about half a second; a loaded one takes a few seconds to lay out and map
# a window. The bound still tells a show at the end from one at the ticker's next routine wake,
# which while a clock runs may be 30 s away.
expect_shown_at_end() {
  local end=$1 what=$2 shown_at= late
  shift 2
  while [ $(( end - $(now_ms) )) -gt 1000 ]; do
    "$@" && fail "the panel was shown $(( end - $(now_ms) )) ms before the countdown's end"
    sleep 0.2
  done
  until [ $(( $(now_ms) - end )) -gt 10000 ]; do
    if "$@"; then shown_at=$(now_ms); break; fi
    sleep 0.02
  done
  [ -n "$shown_at" ] || fail "the panel did not show itself within 10 s of the countdown's end"
  late=$(( shown_at - end ))
  echo "[lateness] countdown in $what: the panel mapped $late ms after the timer's end"
  [ "$late" -ge 0 ] || fail "the panel was shown before the countdown ended ($late ms)"
  [ "$late" -le 5000 ] || fail "the panel came $late ms after the countdown's end"
}
