#!/usr/bin/env bash
# Rewrites the expected output of every scenario (or of one drill's) after a deliberate change:
# each dump's text rows, attribute rows and graphics line. The picture of each dump whose
# graphics line changed is left beside the scenario's expected output as actual-N.png
# (git-ignored), to be looked at before the change is committed.
#   tests/regen_scenarios.sh [DRILL]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cmake --preset default >/dev/null
cmake --build --preset default --target drillsim test_font >/dev/null
for dir in "$root"/tests/scenarios/${1:-*}/*/; do
  [ -f "$dir/script" ] || continue
  drill=$(basename "$(dirname "$dir")")
  REGEN=1 "$root/tests/run_scenario.sh" "$root/build/tools/drillsim/drillsim" \
    "$root/build/test_font.hex" "$drill" "${dir%/}"
  echo "rewrote ${dir#$root/}expected"
done
