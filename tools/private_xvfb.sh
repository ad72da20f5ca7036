# Sourced by the scripts that show a drill in a real window: start_private_xvfb SCREEN WORK
# [ARG...] starts an Xvfb of screen SCREEN (e.g. 1280x1024x24) on a display of its own, numbered
# by Xvfb so that several running side by side never meet, with the further Xvfb arguments ARG,
# its log in WORK/xvfb.log. It sets xvfb_pid and exports DISPLAY; it fails when Xvfb has not
# started within 5 s.
# Without -noreset the server starts afresh each time its last client leaves, and drops any
# client that has connected but not yet finished its handshake: a drill starting while xdotool
# looks for its window would then find no display.
start_private_xvfb() {
  local screen=$1 work=$2
  shift 2
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null && break
    sleep 0.1
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(cat "$work/display")"
}

# start_window_manager WORK: openbox on that display, its log in WORK/openbox.log; sets wm_pid.
# It fails when openbox has not said within 5 s that it manages the screen (its window named
# on the root window), so that a window opened after it is surely managed.
start_window_manager() {
  local work=$1
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
