#!/usr/bin/env bash
# End to end in a real window: qtydrill under Xvfb, SPACE typed with xdotool, and the first
# problem's screenshot (brought back to 640x400) compared pixel for pixel with the picture
# drillsim makes from the same key and the same clock.
#   window_test.sh QTYDRILL DRILLSIM
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing or Xvfb cannot start.
set -u
drill=$1
drillsim=$2
skip() { echo "SKIPPED: $*"; exit 77; }
for tool in Xvfb xdotool import compare convert; do
  command -v $tool >/dev/null || skip "$tool is not installed (tools/setup.sh --test installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
drill_pid=""
cleanup() {
  [ -n "$drill_pid" ] && kill "$drill_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, numbered by Xvfb, so that tests running side by side never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do
  [ -s "$work/display" ] || ! kill -0 $xvfb_pid 2>/dev/null && break
  sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

clock=10:20:30
printf 'idle\npng %s\nclock %s\ntap SPACE\nidle\npng %s\n' "$work/title.png" "$clock" \
  "$work/expected.png" >"$work/script"
(cd "$work" && "$drillsim" qtydrill --time "$clock" --script "$work/script" --out "$work/sim.out") \
  || { echo "FAIL: drillsim could not make the expected picture"; exit 1; }

(cd "$work" && exec env DRILL_CLOCK=$clock "$drill" >"$work/drill.out" 2>"$work/drill.err") &
drill_pid=$!

wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name '^qtydrill$' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "FAIL: no qtydrill window appeared"; cat "$work/drill.err"; exit 1; }
xdotool windowfocus --sync "$wid"

# The title types its text before it asks for SPACE: wait for its finished picture.
shot() { import -window "$wid" "$work/shot.png" 2>/dev/null &&
  convert "$work/shot.png" -sample 640x400\! "$work/actual.png"; }
same() { [ "$(compare -metric AE "$work/actual.png" "$1" null: 2>&1)" = 0 ]; }
ready=""
for _ in $(seq 240); do
  sleep 0.25
  shot && same "$work/title.png" && { ready=1; break; }
done
[ -n "$ready" ] || { echo "FAIL: the title never showed its SPACE prompt as drillsim draws it"; exit 1; }
xdotool key space
for _ in $(seq 120); do
  sleep 0.5
  kill -0 "$drill_pid" 2>/dev/null || { echo "FAIL: qtydrill ended"; cat "$work/drill.err"; exit 1; }
  shot && same "$work/expected.png" && { echo "the window shows the first problem as drillsim draws it"; exit 0; }
done
diff=$(compare -metric AE "$work/actual.png" "$work/expected.png" null: 2>&1)
keep=${TMPDIR:-/tmp}/window_test.$$
mkdir -p "$keep" && cp "$work/actual.png" "$work/expected.png" "$keep/"
echo "FAIL: after 60 s the window still differs from drillsim's picture in $diff pixels" \
  "(pictures in $keep)"
exit 1
