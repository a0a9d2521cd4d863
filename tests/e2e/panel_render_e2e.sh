#!/usr/bin/env bash
# The real program's panel, past onboarding, under the test session's X display with web/dist
# removed from disk: from a settings file holding a persisted state at the "app" stage, the panel
# page is served from the embedded table, the Outfit and Plus Jakarta Sans faces are requested and
# served by our scheme, no request goes unanswered, and the panel's part of the screen is not
# blank. The screenshot is kept in ARTEFACTS; the program and its web processes end with it.
#   panel_render_e2e.sh VINDLE_BINARY SOURCE_DIR ARTEFACTS
set -euo pipefail
binary=$1 source_dir=$2 artefacts=$3
mkdir -p "$artefacts"

source "$(dirname "$0")/program_env.sh" panel-e2e
hide_dist "$source_dir"

# A local-only user past onboarding with two lists, a note and tasks due today, so the panel
# opens on "Hoy" with text in every font it uses.
store="$XDG_DATA_HOME/app.vindle.desktop"
python3 "$(dirname "$0")/seed_state.py" "$store/vindle.json" '{"side": "right"}'

: >"$work/log"
"$binary" >"$work/log" 2>&1 &
pid=$!

served_font() { grep -Eq "served: /assets/$1[^ ]*\.woff2\$" "$work/log"; }
fonts_served() { served_font 'outfit-latin-[0-9]+-normal' && served_font 'plus-jakarta-sans-latin-[0-9]+-normal'; }
wait_for 120 grep -q "page ready: main$" "$work/log" || fail "the panel page did not say ready"
wait_for 60 grep -q "invoke main: set_panel_layout$" "$work/log" || fail "the panel did not lay itself out past onboarding"
wait_for 60 fonts_served || fail "an Outfit and a Plus Jakarta Sans face were not both served"
grep -q "served: /index.html$" "$work/log" || fail "the page itself was not served from the table"
grep -o "served: /assets/[^ ]*\.woff2$" "$work/log" | sort -u

# The panel: our one mapped top-level window, now at its docked size rather than onboarding's.
windows() { xwininfo -root -children | grep -E '"Vindle": \("vindle" "Vindle"\)' | awk '{print $1}' || true; }
mapped() { for id in $(windows); do if xwininfo -id "$id" | grep -q "Map State: IsViewable"; then echo "$id"; fi; done; }
[ "$(mapped | wc -l)" -eq 1 ] || fail "expected one mapped panel window, got $(mapped | wc -l)"
panel=$(mapped)
geometry() {
  xwininfo -id "$panel" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}'
}
docked() { [[ $(geometry) != 560x640+* ]]; }
wait_for 60 docked || fail "the panel kept onboarding's 560 x 640 window"

# The web process paints with the faces it just received: the panel's part of the screen, read
# until it is no longer blank (the deadline is what fails a panel that never paints).
shot="$artefacts/e2e-panel-real.png"
spread=
painted() {
  import -window root "$shot"
  spread=$(convert "$shot" -crop "$(geometry)" +repage -format '%[fx:standard_deviation]' info:)
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.02 else 1)' "$spread"
}
wait_for 60 painted || fail "the panel's part of the screen is blank (standard deviation $spread)"
echo "panel $(geometry): standard deviation $spread"
kill -0 "$pid" || fail "the program ended"
# Every request the pages made up to here was answered from the table.
! grep -q "not found: " "$work/log" || fail "a request went unanswered: $(grep "not found: " "$work/log" | head -3)"

# Ending the program ends its web processes with it.
children=$(pgrep -P "$pid" || true)
kill "$pid"
wait "$pid" || true
pid=
gone() { for c in $children; do [ ! -e "/proc/$c" ] || [ "$(awk '{print $3}' "/proc/$c/stat")" = Z ] || return 1; done; }
wait_for 60 gone || fail "child processes outlived the program: $(ps -o pid=,comm= -p "${children//$'\n'/,}" || true)"
echo "PASS"
