#!/usr/bin/env bash
# The window back end's figures under a private Xvfb: Pause 10000 against 1 s and key to
# frame latency (sdl_bench), then qtydrill itself: CPU for 8 s while its title types its text
# (pauses between the characters), CPU while it waits at its first problem for 10 s, and its
# peak memory.
#   bench/sdl/run_sdl_bench.sh BUILD_DIR     (a Release build: cmake --build BUILD_DIR
#                                              --target sdl_bench qtydrill drillsim)
set -eu
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "$tool is missing (tools/setup.sh --test)"; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=""
drill_pid=""
trap '[ -n "$drill_pid" ] && kill $drill_pid 2>/dev/null; [ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../tools/private_xvfb.sh"
start_private_xvfb 1280x1024x24 "$work" || { echo "Xvfb did not start: $(head -c 300 "$work/xvfb.log")"; exit 1; }

"$build/bench/sdl/sdl_bench"

# qtydrill: the title, SPACE, then the first problem waits for an answer.
(cd "$work" && exec env DRILL_CLOCK=10:20:30 "$build/qtydrill" >/dev/null 2>&1) &
drill_pid=$!
until wid=$(xdotool search --name '^qtydrill$' 2>/dev/null | head -1) && [ -n "$wid" ]; do
  kill -0 "$drill_pid" 2>/dev/null || { echo "qtydrill ended before its window showed"; exit 1; }
  sleep 0.1
done
xdotool windowfocus --sync "$wid"
# The CPU time of all of qtydrill's threads in nanoseconds (the scheduler's own count, finer
# than the clock ticks of /proc/PID/stat).
cpu_ns() { cat /proc/$drill_pid/task/*/schedstat | awk '{ t += $1 } END { printf "%d", t }'; }
# CPU of qtydrill over the next $1 seconds, as a share of one core.
cpu() {
  local t0 s0 t1 s1
  t0=$(cpu_ns)
  s0=$(date +%s.%N)
  sleep "$1"
  t1=$(cpu_ns)
  s1=$(date +%s.%N)
  awk -v t="$((t1 - t0))" -v a="$s0" -v b="$s1" \
    'BEGIN { printf "%.2f%% of one core over %.1f s", 100 * t / 1e9 / (b - a), b - a }'
}
sleep 2   # the title draws its frame and glyphs, then types its text, a character a pause
echo "qtydrill during its title: $(cpu 8)"
sleep 10  # the rest of the title
xdotool key space
sleep 5   # the first problem is made and drawn
echo "qtydrill waiting at its first problem: $(cpu 10)"
echo "qtydrill peak memory: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' /proc/$drill_pid/status)"
