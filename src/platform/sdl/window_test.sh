#!/usr/bin/env bash
# End to end in a real window under Xvfb (no window manager unless the case says so), each
# screenshot brought back to 640x400 and compared pixel for pixel with the picture drillsim makes
# from the same keys and the same clock.
#   window_test.sh CASE DRILL DRILLSIM CLOSE_WINDOW
# CASE:
#   first-problem  qtydrill: SPACE typed with xdotool shows the first problem; then f·1 and Y
#                  end the drill normally (through a MENU.EXE that exits 0), with exit code 0 and
#                  nothing on standard error (so that a sanitizer build reports any leak)
#   fullscreen     qtydrill on screens of 1920x1080 and 1366x768: the window as it opens, F11,
#                  F11 again, and a resize to 1300x700 each show the whole picture at the largest
#                  size of its shape that fits, centred (a whole factor pixel for pixel, any
#                  other measured on the window's picture); the window itself takes the whole
#                  screen on F11 and its own size and place back on the second
#   fullscreen-wm  the same under a window manager (openbox)
#   fits-screen    qtydrill on screens of 1280x800, 1366x768 and 1280x1024 under openbox: the
#                  window opens at the largest size of the picture's shape, up to 1280x800, at
#                  which it and its title bar lie wholly on the screen, and cannot be made
#                  smaller than 640x400
#   display-gone   qtydrill whose window is killed (xdotool windowkill), one whose window
#                  another program destroys (xdotool windowclose), then one whose X server
#                  ends: each says only "qtydrill: the display went away" and exits 1
#   close          formdrill closed politely (WM_DELETE_WINDOW, no window manager) at its title
#                  and at its editor, again and again, each time while the X server stands
#                  still so that it takes the drill's answer all at once: exit 0, nothing on
#                  standard error, as every close
#   us-layout      formdrill with the US layout: "(4)" typed as the layout types it (Shift+9,
#                  4, Shift+0) fills the first field as SHIFT+8, 4, SHIFT+9 do in drillsim
#   refused        qtydrill on an X server with an authority file, reached without it (no
#                  XAUTHORITY, as su leaves a teacher trying a student's account): one line, the
#                  drill's own, saying that the display refused it and that XAUTHORITY is wanted
#   runtime-folder qtydrill whose XDG_RUNTIME_DIR is another account's folder (as su leaves
#                  it), then one that is not there and cannot be made: f·1 and Y with no
#                  MENU.EXE beep with the fault report, a key ends the drill; exit 0 and nothing
#                  on standard error (no word of the sound library's)
#   no-display     DISPLAY names a display nobody serves, or WAYLAND_DISPLAY a socket with no
#                  XDG_RUNTIME_DIR to find it in: the drill says so in one line and exits 1 at once
# CLOSE_WINDOW: the program that closes a window politely (built beside the drills).
# Exit 77 (skipped) when Xvfb, xdotool, setxkbmap, xwininfo, ImageMagick or (for the cases that
# need one) openbox is missing or Xvfb cannot start.
# The test works in a scratch folder of its own, also the drills' runtime folder (so the sound
# library leaves nothing in /tmp): removed when the test passes or is skipped, named on
# standard error when it fails.
set -u
case_name=$1
drill=$2
drillsim=$3
close_window=${4:-}
name=$(basename "$drill")
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -s "$work/drill.err" ] && head -c 2000 "$work/drill.err"; exit 1; }

. "$(dirname "$0")/../../../tests/support/scratch.sh" "window_test.$case_name"
work=$scratch
mkdir -m 700 "$work/runtime"
xvfb_pid=""
wm_pid=""
drill_pid=""
cleanup() {
  local status=$?
  [ -n "$drill_pid" ] && kill "$drill_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  scratch_end "$status"
}
trap cleanup EXIT
# The drill as a student's session starts it, whose runtime folder is its own.
drill_env=(env XDG_RUNTIME_DIR="$work/runtime")

if [ "$case_name" = no-display ]; then
  # A display number with no server socket, so nothing answers there.
  n=4711
  while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  for environment in "-u WAYLAND_DISPLAY DISPLAY=:$n" \
    "-u DISPLAY -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-0"; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086  # the environment's words are env's arguments
    (cd "$work" && exec env $environment timeout 20 "$drill" >"$work/drill.out" 2>"$work/drill.err")
    rc=$?
    ms=$((($(date +%s%N) - start) / 1000000))
    [ "$rc" = 1 ] || fail "exit code $rc with $environment, not 1"
    [ "$ms" -lt 5000 ] || fail "took $ms ms to give up with $environment"
    grep -q "no display" "$work/drill.err" || fail "no word of the missing display on standard error"
    [ "$(wc -l <"$work/drill.err")" = 1 ] && grep -q "^$name: " "$work/drill.err" \
      || fail "with $environment standard error holds more than the drill's own line"
    echo "with $environment the drill said: $(head -1 "$work/drill.err") (exit 1 after $ms ms)"
  done
  exit 0
fi

for tool in Xvfb xdotool setxkbmap xwininfo xprop import compare convert; do
  command -v $tool >/dev/null || skip "$tool is not installed (tools/setup.sh --test installs it)"
done
case $case_name in
  fullscreen-wm | fits-screen)
    command -v openbox >/dev/null || skip "openbox is not installed (tools/setup.sh --test installs it)"
    ;;
  close)
    [ -x "$close_window" ] || fail "no program to close a window with: \"$close_window\""
    ;;
esac
xvfb_args=()
if [ "$case_name" = refused ]; then
  # An authority file of one MIT-MAGIC-COOKIE-1 (16 bytes) for any display (family 65535).
  printf '\377\377\0\0\0\0\0\022MIT-MAGIC-COOKIE-1\0\020%s' "cookie of a test" >"$work/authority"
  xvfb_args=(-auth "$work/authority")
fi
source "$(dirname "$0")/../../../tools/private_xvfb.sh"
# Starts an X server with a screen of $1 (WxH), and openbox on it for the cases that need one;
# the server of the screen before and its drill are ended first.
open_screen() {
  local pid
  for pid in "$drill_pid" "$wm_pid" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  drill_pid="" wm_pid="" xvfb_pid=""
  rm -f "$work/display"
  start_private_xvfb "${1}x24" "$work" "${xvfb_args[@]}" || skip "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"
  case $case_name in
    fullscreen-wm | fits-screen)
      start_window_manager "$work" || fail "openbox did not start: $(head -c 300 "$work/openbox.log")"
      ;;
  esac
}
case $case_name in
  fullscreen* | fits-screen) ;;  # a screen for each row of their tables
  *) open_screen 1280x1024 ;;
esac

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
  (cd "$work" && exec "${drill_env[@]}" DRILL_CLOCK=$clock "$drill" >"$work/drill.out" \
    2>"$work/drill.err") &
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

# The window's picture in shot.png, and at 640x400 in actual.png.
shot() {
  import -window "$wid" "$work/shot.png" 2>/dev/null || return 1
  convert "$work/shot.png" -sample 640x400\! "$work/actual.png"
}
# drillsim's picture $1 at the whole factor that fits the window's size in shot.png, centred.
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
# The bounds of the light pixels of picture $1 (so that the smoothing at the edges of lines
# counts half): W H X Y.
bounds() { convert "$1" -colorspace gray -threshold 50% -format '%@' info: 2>/dev/null | tr 'x+' '  '; }
# Whether shot.png shows drillsim's picture $1 at the largest size of its 8:5 shape that the
# window holds, centred: a whole factor pixel for pixel, any other measured on the window's
# own picture (the bounds of its light pixels against drillsim's), and like drillsim's picture
# when brought back to 640x400 (a picture one pixel off differs in thousands of pixels).
# The factor measured is left in `measured`.
shows() {
  local want=$1 w h pw ph px py sw sh sx sy fits left top cw ch
  read -r w h <<<"$(identify -format '%w %h' "$work/shot.png")" || return 1
  fits=$(awk -v w="$w" -v h="$h" 'BEGIN { s = w / 640 < h / 400 ? w / 640 : h / 400
    printf "%.4f", s < 1 ? 1 : s }')
  measured=$fits
  case $fits in *.0000) measured=${fits%??}; same "$work/shot.png" "$(fitted "$want")"; return ;; esac
  read -r pw ph px py <<<"$(bounds "$want")"
  read -r sw sh sx sy <<<"$(bounds "$work/shot.png")"
  [ "${sw:-0}" -gt 0 ] && [ "${pw:-0}" -gt 0 ] || return 1  # a window still black
  read -r measured left top cw ch <<<"$(awk -v s="$fits" -v w="$w" -v h="$h" -v pw="$pw" \
    -v ph="$ph" -v px="$px" -v py="$py" -v sw="$sw" -v sh="$sh" -v sx="$sx" -v sy="$sy" '
    function off(a, b) { return a > b ? a - b : b - a }
    BEGIN { mx = sw / pw; my = sh / ph; left = sx - px * mx; top = sy - py * my
      cw = int(640 * s + 0.5); ch = int(400 * s + 0.5)
      ok = off(mx, s) <= 0.02 && off(my, s) <= 0.02 && off(left, (w - cw) / 2) <= 2 &&
        off(top, (h - ch) / 2) <= 2
      printf "%.2f %d %d %d %d", (mx + my) / 2, ok ? int((w - cw) / 2) : -1, int((h - ch) / 2),
        cw, ch }')"
  [ "$left" -ge 0 ] || return 1
  convert "$work/shot.png" -crop "${cw}x${ch}+${left}+${top}" +repage -resize 640x400\! \
    "$work/back.png"
  [ "$(compare -metric AE -fuzz 40% "$work/back.png" "$want" null: 2>&1)" -le 640 ]
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# Waits up to $1 quarter seconds for the window to show drillsim's picture $2 (brought to
# 640x400, or with "fit" as $3 at the window's own size, as `shows` says).
await() {
  local tries=$1 want=$2 how=${3:-}
  for _ in $(seq "$tries"); do
    sleep 0.25
    kill -0 "$drill_pid" 2>/dev/null || fail "$name ended"
    shot || continue
    if [ "$how" = fit ]; then
      shows "$want" && return 0
    else
      same "$work/actual.png" "$want" && return 0
    fi
  done
  return 1
}
# The window's real size and place as the X server has it: WxH+X+Y.
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "%sx%s+%s+%s", w, h, x, y }'
}
# Waits up to 5 s for the window's size to be $1 (WxH).
await_size() {
  for _ in $(seq 50); do
    case $(geometry) in "$1"+*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}
# Waits up to 20 s for the drill to end; its exit code in rc.
await_end() {
  for _ in $(seq 200); do
    kill -0 "$drill_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$drill_pid" 2>/dev/null && return 1
  wait "$drill_pid"
  rc=$?
  drill_pid=""
}

# f·1 and Y: the quit question, as drillsim draws it in quit.png, answered.
quit_with_y() {
  xdotool key F1
  await 120 "$work/quit.png" || fail "f·1 never showed the quit question as drillsim draws it"
  xdotool key y
}
# Waits for the drill to end with exit code 0 and nothing on standard error ($1: what ended it).
ends_quietly() {
  await_end || fail "$1 did not end the drill"
  [ "$rc" = 0 ] || fail "$1 ended the drill with exit code $rc, not 0"
  [ -s "$work/drill.err" ] && fail "$1: the drill wrote to standard error"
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
    quit_with_y
    ends_quietly "f·1 and Y"
    echo "f·1 and Y end the drill with exit code 0 and nothing on standard error"
    ;;
  fullscreen | fullscreen-wm)
    simulate
    # On each screen: the window as it opens, full screen, the window again, and the window
    # made 1300x700 each show the picture at the largest size that fits (twice its size in the
    # 1280x800 window on 1920x1080; 2.7 times there in full screen, about 1.9 times on
    # 1366x768; 1.75 times at 1300x700).
    for screen in 1920x1080 1366x768; do
      open_screen "$screen"
      start_drill
      await 240 "$work/title.png" fit || fail "on $screen the title never showed its SPACE prompt as drillsim draws it"
      windowed=$(geometry)
      if [ "$screen" = 1920x1080 ]; then
        case $windowed in 1280x800+*) ;; *) fail "on $screen the window opened as $windowed, not 1280x800" ;; esac
      fi
      echo "on $screen the window opens as $windowed and shows the picture at $measured times its size"
      xdotool key F11
      await_size "$screen" || fail "after F11 the window is $(geometry), not the whole $screen screen"
      [ "$(geometry)" = "$screen+0+0" ] || fail "after F11 the window is $(geometry), not at +0+0"
      await 40 "$work/title.png" fit || fail "on $screen after F11 the window does not show the picture at the largest size that fits"
      echo "on $screen full screen shows the picture at $measured times its size"
      xdotool key F11
      await_size "${windowed%%+*}" || fail "after F11 twice the window is $(geometry), not ${windowed%%+*} again"
      [ "$(geometry)" = "$windowed" ] || fail "after F11 twice the window is $(geometry), not $windowed again"
      await 40 "$work/title.png" fit || fail "on $screen after F11 twice the window does not show the picture at the largest size that fits"
      # Wholly on the screen, where the screenshot sees all of it.
      xdotool windowmove "$wid" 0 0 windowsize "$wid" 1300 700
      await_size 1300x700 || fail "asked for 1300x700 the window became $(geometry)"
      await 40 "$work/title.png" fit || fail "on $screen made 1300x700 the window does not show the picture at the largest size that fits"
      echo "on $screen the window made 1300x700 shows the picture at $measured times its size"
    done
    ;;
  fits-screen)
    simulate
    # The screen, and the window's size there with openbox's frame: the largest of the
    # picture's shape, up to 1280x800, at which the window and its frame fit the screen.
    for row in "1280x800 1240x775" "1366x768 1189x743" "1280x1024 1278x799"; do
      read -r screen want <<<"$row"
      IFS=x read -r screen_w screen_h <<<"$screen"
      IFS=x read -r want_w want_h <<<"$want"
      open_screen "$screen"
      start_drill
      # The frame openbox gives the window: left, right, top, bottom.
      bottom=""
      for _ in $(seq 50); do
        read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | tr -dc '0-9 \n' |
          awk '{ print $1, $2, $3, $4 }')
        [ -n "$bottom" ] && break
        sleep 0.1
      done
      [ -n "$bottom" ] || fail "openbox gave the window no frame"
      IFS='x+' read -r w h x y <<<"$(geometry)"
      [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le "$screen_w" ] \
        && [ $((y + h + bottom)) -le "$screen_h" ] \
        || fail "the window ${w}x${h}+${x}+${y} with its frame ($left, $right, $top, $bottom) is not wholly on the $screen screen"
      [ $((w - want_w)) -ge -1 ] && [ $((w - want_w)) -le 1 ] && [ $((h - want_h)) -ge -1 ] \
        && [ $((h - want_h)) -le 1 ] \
        || fail "on $screen the window is ${w}x${h}, not the largest of the picture's shape that fits: $want"
      echo "the ${w}x${h} window and its frame lie wholly on the $screen screen"
      await 240 "$work/title.png" fit || fail "on $screen the title never showed its SPACE prompt as drillsim draws it"
      echo "on $screen the window shows the picture at $measured times its size"
      xdotool windowsize "$wid" 300 200
      sleep 1
      IFS='x+' read -r w h x y <<<"$(geometry)"
      [ "$w" -ge 640 ] && [ "$h" -ge 400 ] || fail "asked for 300x200 the window became ${w}x${h}, less than 640x400"
      await 40 "$work/title.png" fit || fail "after a resize to 300x200 the window does not show the whole picture"
      echo "asked for 300x200 the window stays at ${w}x${h}"
    done
    ;;
  display-gone)
    simulate
    for how in windowkill windowclose server; do
      start_drill
      await 240 "$work/title.png" || fail "the title never showed its SPACE prompt as drillsim draws it"
      if [ "$how" != server ]; then
        xdotool "$how" "$wid"
      else
        kill "$xvfb_pid"
        xvfb_pid=""
      fi
      await_end || fail "the drill went on after its display went away ($how)"
      [ "$rc" = 1 ] || fail "the drill ended with exit code $rc after its display went away ($how), not 1"
      [ "$(cat "$work/drill.err")" = "$name: the display went away" ] \
        || fail "after its display went away ($how) the drill said more or less than its own line"
      echo "$how: the drill said \"$(cat "$work/drill.err")\" and ended with exit code 1"
    done
    ;;
  close)
    simulate 'tap SPACE' 'idle' "png $work/editor.png"
    # Most closes as soon as the title shows, which is quick; a few at the editor. A close
    # that races shows in some dozens of closes, not in each.
    for round in $(seq 24); do
      start_drill
      if [ "$round" -le 4 ]; then
        await 240 "$work/title.png" || fail "the title never showed its SPACE prompt as drillsim draws it"
        xdotool key space
        await 120 "$work/editor.png" || fail "the editor never showed as drillsim draws it"
        where="at the editor"
      else
        sleep 0.$((round % 5))
        where="during the title"
      fi
      "$close_window" "$wid" "$xvfb_pid" "$drill_pid" || fail "could not close the window"
      ends_quietly "closing the window $where (close $round)"
    done
    echo "24 closes, 4 of them at the editor, each ended the drill with exit code 0 and nothing on standard error"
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
  runtime-folder)
    simulate 'tap F1' 'idle' "png $work/quit.png" 'type y' 'idle' "png $work/report.png"
    mkdir "$work/others"
    if [ "$(id -u)" = 0 ]; then chown 65534 "$work/others"; else rmdir "$work/others"; fi
    others=$work/others
    [ -d "$others" ] || others=/
    : >"$work/file"
    for folder in "$others" "$work/file/runtime"; do
      drill_env=(env XDG_RUNTIME_DIR="$folder")
      start_drill
      await 240 "$work/title.png" || fail "the title never showed its SPACE prompt as drillsim draws it"
      quit_with_y
      await 120 "$work/report.png" || fail "Y without MENU.EXE never showed the fault report as drillsim draws it"
      xdotool key space
      ends_quietly "with XDG_RUNTIME_DIR=$folder a key after the fault report"
      echo "with XDG_RUNTIME_DIR=$folder the beep of the fault report left standard error empty"
    done
    ;;
  refused)
    # Without XAUTHORITY Xlib looks for ~/.Xauthority: a home with none.
    (cd "$work" && exec env -u XAUTHORITY HOME="$work" "${drill_env[@]}" timeout 20 "$drill" \
      >"$work/drill.out" 2>"$work/drill.err")
    rc=$?
    [ "$rc" = 1 ] || fail "exit code $rc when the display refused the connection, not 1"
    [ "$(wc -l <"$work/drill.err")" = 1 ] \
      && grep -q "^$name: DISPLAY=$DISPLAY refused the connection: .*(XAUTHORITY)\$" "$work/drill.err" \
      || fail "standard error holds more or less than the drill's own line that the display refused it and XAUTHORITY is wanted"
    echo "the drill said: $(cat "$work/drill.err")"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
exit 0
