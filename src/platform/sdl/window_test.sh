#!/usr/bin/env bash
# End to end in a real window under Xvfb (no window manager), each screenshot brought back to
# 640x400 and compared pixel for pixel with the picture drillsim makes from the same keys and
# the same clock.
#   window_test.sh CASE DRILL DRILLSIM
# CASE:
#   first-problem  qtydrill: SPACE typed with xdotool shows the first problem; then f·1 and Y
#                  end the drill normally (through a MENU.EXE that exits 0), with exit code 0 and
#                  nothing on standard error (so that a sanitizer build reports any leak)
#   fullscreen     qtydrill on a 1920x1080 screen: F11, F11 again, and a resize each leave the
#                  whole picture in the window at a whole factor, centred
#   us-layout      formdrill with the US layout: "(4)" typed as the layout types it (Shift+9,
#                  4, Shift+0) fills the first field as SHIFT+8, 4, SHIFT+9 do in drillsim
#   no-display     DISPLAY names a display nobody serves: the drill says so and exits 1 at once
# Exit 77 (skipped) when Xvfb, xdotool, setxkbmap or ImageMagick is missing or Xvfb cannot start.
set -u
case_name=$1
drill=$2
drillsim=$3
name=$(basename "$drill")
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -s "$work/drill.err" ] && head -c 2000 "$work/drill.err"; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
drill_pid=""
cleanup() {
  [ -n "$drill_pid" ] && kill "$drill_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ "$case_name" = no-display ]; then
  # A display number with no server socket, so nothing answers there.
  n=4711
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  start=$(date +%s%N)
  (cd "$work" && exec env -u WAYLAND_DISPLAY DISPLAY=":$n" timeout 20 "$drill" \
    >"$work/drill.out" 2>"$work/drill.err")
  rc=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  [ "$rc" = 1 ] || fail "exit code $rc with DISPLAY=:$n, not 1"
  [ "$ms" -lt 5000 ] || fail "took $ms ms to give up"
  grep -q "no display" "$work/drill.err" || fail "no word of the missing display on standard error"
  echo "with DISPLAY=:$n the drill said: $(head -1 "$work/drill.err") (exit 1 after $ms ms)"
  exit 0
fi

for tool in Xvfb xdotool setxkbmap import compare convert; do
  command -v $tool >/dev/null || skip "$tool is not installed (tools/setup.sh --test installs it)"
done
screen=1280x1024
[ "$case_name" = fullscreen ] && screen=1920x1080
source "$(dirname "$0")/../../../tools/private_xvfb.sh"
start_private_xvfb "${screen}x24" "$work" || skip "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"

# drillsim's pictures: the finished title, then after each step of keys ($1: the script's
# lines after the title, with "png NAME" where a picture is wanted).
clock=10:20:30
simulate() {
  { printf 'idle\npng %s\nclock %s\n' "$work/title.png" "$clock"; printf '%s\n' "$@"; } \
    >"$work/script"
  (cd "$work" && "$drillsim" "$name" --time "$clock" --script "$work/script" --out "$work/sim.out") \
    || fail "drillsim could not make the expected pictures"
}

start_drill() {
  (cd "$work" && exec env DRILL_CLOCK=$clock "$drill" >"$work/drill.out" 2>"$work/drill.err") &
  drill_pid=$!
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name "^$name\$" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    if kill -0 "$xvfb_pid" 2>/dev/null; then
      xdotool getdisplaygeometry >/dev/null 2>&1 && echo "Xvfb on $DISPLAY answers" \
        || echo "Xvfb on $DISPLAY runs but does not answer"
    else
      echo "Xvfb on $DISPLAY has ended: $(head -c 600 "$work/xvfb.log")"
    fi
    fail "no $name window appeared"
  fi
  xdotool windowfocus --sync "$wid"
}

# The window's picture at 640x400 in actual.png. With $1 = fit, the expected picture is made
# first: drillsim's $2 at the whole factor that fits the window's present size, centred.
shot() {
  import -window "$wid" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -sample 640x400\! "$work/actual.png"
}
fitted() {
  local size w h s
  size=$(identify -format '%w %h' "$work/shot.png") || return 1
  read -r w h <<<"$size"
  s=$((w / 640 < h / 400 ? w / 640 : h / 400))
  [ "$s" -ge 1 ] || s=1
  convert -size "${w}x${h}" xc:black \( "$1" -sample $((640 * s))x$((400 * s))\! \) \
    -geometry +$(((w - 640 * s) / 2))+$(((h - 400 * s) / 2)) -composite "$work/fitted.png"
  echo "$work/fitted.png"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# Waits up to $1 quarter seconds for the window to show drillsim's picture $2 (brought to
# 640x400, or with "fit" as $3 at the window's own size).
await() {
  local tries=$1 want=$2 how=${3:-}
  for _ in $(seq "$tries"); do
    sleep 0.25
    kill -0 "$drill_pid" 2>/dev/null || fail "$name ended"
    shot || continue
    if [ "$how" = fit ]; then
      same "$work/shot.png" "$(fitted "$want")" && return 0
    else
      same "$work/actual.png" "$want" && return 0
    fi
  done
  local keep=${TMPDIR:-/tmp}/window_test.$$
  mkdir -p "$keep" && cp "$work/shot.png" "$work/actual.png" "$want" "$keep/"
  [ "$how" = fit ] && cp "$work/fitted.png" "$keep/"
  return 1
}

case $case_name in
  first-problem)
    simulate 'tap SPACE' 'idle' "png $work/expected.png" 'tap F1' 'idle' "png $work/quit.png"
    printf '#!/bin/sh\nexit 0\n' >"$work/MENU.EXE"
    chmod +x "$work/MENU.EXE"
    start_drill
    # The title types its text before it asks for SPACE: wait for its finished picture.
    await 240 "$work/title.png" || fail "the title never showed its SPACE prompt as drillsim draws it"
    xdotool key space
    await 240 "$work/expected.png" || fail "the window never showed the first problem as drillsim draws it"
    echo "the window shows the first problem as drillsim draws it"
    xdotool key F1
    await 120 "$work/quit.png" || fail "f·1 never showed the quit question as drillsim draws it"
    xdotool key y
    for _ in $(seq 100); do
      kill -0 "$drill_pid" 2>/dev/null || break
      sleep 0.2
    done
    kill -0 "$drill_pid" 2>/dev/null && fail "f·1 and Y did not end the drill"
    wait "$drill_pid"
    rc=$?
    drill_pid=""
    [ "$rc" = 0 ] || fail "the drill ended with exit code $rc"
    [ -s "$work/drill.err" ] && fail "the drill wrote to standard error"
    echo "f·1 and Y end the drill with exit code 0 and nothing on standard error"
    ;;
  fullscreen)
    simulate
    start_drill
    await 240 "$work/title.png" fit || fail "the title never showed its SPACE prompt as drillsim draws it"
    xdotool key F11
    await 40 "$work/title.png" fit || fail "after F11 the window does not show the whole picture"
    xdotool key F11
    await 40 "$work/title.png" fit || fail "after F11 twice the window does not show the whole picture"
    xdotool windowsize "$wid" 1000 700
    await 40 "$work/title.png" fit || fail "after a resize to 1000x700 the window does not show the whole picture"
    echo "full screen on, off, and a resize each show the whole picture, centred"
    ;;
  us-layout)
    setxkbmap -layout us || skip "setxkbmap could not set the US layout"
    simulate 'tap SPACE' 'idle' "png $work/field.png" 'type (4)' 'idle' "png $work/expected.png"
    start_drill
    await 240 "$work/title.png" || fail "the title never showed its SPACE prompt as drillsim draws it"
    xdotool key space
    await 120 "$work/field.png" || fail "the first field never showed as drillsim draws it"
    xdotool type --delay 150 '(4)'
    await 40 "$work/expected.png" || fail "'(4)' typed on the US layout does not show as SHIFT+8, 4, SHIFT+9 do in drillsim"
    echo "'(4)' typed on the US layout shows as drillsim's SHIFT+8, 4, SHIFT+9"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
exit 0
