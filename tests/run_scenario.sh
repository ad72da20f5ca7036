#!/usr/bin/env bash
# Runs one scenario through drillsim and compares the whole output with the expected one.
#   run_scenario.sh DRILLSIM DRILL DIR        compare (a missing expected is written, and fails)
#   REGEN=1 run_scenario.sh DRILLSIM DRILL DIR rewrite the expected output
set -u
drillsim=$1 drill=$2 dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -f "$dir/MENU.EXE" ]; then
  cp "$dir/MENU.EXE" "$work/MENU.EXE"
  chmod +x "$work/MENU.EXE"
fi
args=()
if [ -f "$dir/args" ]; then read -r -a args < "$dir/args"; fi
(cd "$work" && "$drillsim" "$drill" "${args[@]}" --script "$dir/script" --out "$work/out" 2> "$work/err")
rc=$?
if [ -s "$work/err" ]; then cat "$work/err" >&2; fi
if [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; then
  echo "drillsim exited with $rc" >&2
  exit 1
fi
if [ "${REGEN:-0}" = 1 ] || [ ! -f "$dir/expected" ]; then
  new=$([ -f "$dir/expected" ] && echo 0 || echo 1)
  cp "$work/out" "$dir/expected"
  rm -f "$dir/actual"
  if [ "$new" = 1 ] && [ "${REGEN:-0}" != 1 ]; then
    echo "wrote missing $dir/expected: look at it, then commit it" >&2
    exit 1
  fi
  exit 0
fi
if cmp -s "$work/out" "$dir/expected"; then
  rm -f "$dir/actual"
  exit 0
fi
cp "$work/out" "$dir/actual"
diff -u "$dir/expected" "$dir/actual" | head -n 80
echo "scenario $drill/$(basename "$dir") differs; actual output in $dir/actual" >&2
exit 1
