#!/usr/bin/env bash
# A scenario run by a drillsim whose qtydrill draws its cursor box one dot to the right must
# fail on the dumps' graphics lines alone (text rows, attribute rows and closing line as
# expected) and leave the picture of each such dump beside the expected output.
#   check.sh RUN_SCENARIO DRILLSIM_BOX_OFF FONT SCENARIO_DIR
set -u
run_scenario=$1 drillsim=$2 font=$3 scenario=$4
. "$(dirname "$0")/../support/scratch.sh" cursor_box_off
work=$scratch
# A copy takes the actual output, so that the source tree is left alone.
cp -r "$scenario" "$work/s"
# The run is meant to fail, and so keeps its scratch folder: inside this one, which goes.
if TMPDIR=$work "$run_scenario" "$drillsim" "$font" qtydrill "$work/s" >"$work/log" 2>&1; then
  echo "FAIL: the scenario passed with the cursor box one dot off"
  exit 1
fi
[ -f "$work/s/actual" ] || { echo "FAIL: no actual output"; cat "$work/log"; exit 1; }
if ! diff <(grep -v '^--- graphics ' "$work/s/expected") \
  <(grep -v '^--- graphics ' "$work/s/actual") >"$work/diff"; then
  echo "FAIL: more than the graphics lines differ"
  head -n 40 "$work/diff"
  exit 1
fi
# Each dump whose graphics line differs has its picture, and no other dump has one.
differing=$(paste <(grep '^--- graphics ' "$work/s/expected") \
  <(grep '^--- graphics ' "$work/s/actual") | awk -F '\t' '$1 != $2' | wc -l)
pictures=$(find "$work/s" -name 'actual-*.png' | wc -l)
if [ "$differing" -eq 0 ] || [ "$pictures" -ne "$differing" ]; then
  echo "FAIL: $differing dumps differ in their graphics, $pictures pictures written"
  cat "$work/log"
  exit 1
fi
echo "the scenario fails on the graphics of $differing dumps, with their pictures"
