#!/usr/bin/env bash
# Runs one scenario through drillsim and compares the whole output with the expected one: each
# dump's text rows, attribute rows and graphics line (a digest of the graphics plane), and the
# closing line. FONT is the font the build makes for the scenarios (build/test_font.hex), so
# that the graphics lines do not depend on the installed font's release.
#   run_scenario.sh DRILLSIM FONT DRILL DIR        compare (a missing expected is written, fails)
#   REGEN=1 run_scenario.sh DRILLSIM FONT DRILL DIR rewrite the expected output
# On a mismatch the actual output is written to DIR/actual and, for each dump whose graphics
# line differs, the picture drillsim drew at that dump to DIR/actual-N.png (N counting the
# dumps from 1); both are git-ignored and removed by the next run. A rewrite leaves the
# pictures of the dumps whose graphics it changed (a new expected output: of all its dumps) in
# the same way, to be looked at.
set -u
if [ $# -ne 4 ]; then
  echo "usage: run_scenario.sh DRILLSIM FONT DRILL DIR" >&2
  exit 2
fi
drillsim=$1 font=$2 drill=$3 dir=$4
. "$(dirname "$0")/support/scratch.sh" "scenario-$drill-$(basename "$dir")"
work=$scratch
rm -f "$dir"/actual-*.png
if [ -f "$dir/MENU.EXE" ]; then
  cp "$dir/MENU.EXE" "$work/MENU.EXE"
  chmod +x "$work/MENU.EXE"
fi
# The run, in the scratch folder; extra arguments are added to drillsim's.
run() {
  (cd "$work" && "$drillsim" "$drill" "${args[@]}" --font "$font" --script "$dir/script" "$@")
}
# The pictures of the dumps, drawn only when one is wanted: the run (in virtual time, and the
# same to the byte each time) is made again with --pictures, so that a passing scenario does
# not encode a PNG for every dump.
draw_pictures() {
  [ -d "$work/pictures" ] && return 0
  mkdir "$work/pictures"
  run --out "$work/again" --pictures "$work/pictures" 2> /dev/null
  if ! cmp -s "$work/again" "$work/out"; then
    echo "the run made again for its pictures gave another output: the pictures may not match" >&2
  fi
}
# Writes the picture of each dump whose graphics line in the new output differs from the one in
# file $1 to DIR/actual-N.png, and names it.
pictures_of_changed_graphics() {
  local heads want got i n
  mapfile -t heads < <(grep -- '^--- dump ' "$work/out")
  mapfile -t want < <(grep -- '^--- graphics ' "$1")
  mapfile -t got < <(grep -- '^--- graphics ' "$work/out")
  for i in "${!got[@]}"; do
    [ "${got[$i]}" = "${want[$i]:-}" ] && continue
    n=$((i + 1))
    draw_pictures
    cp "$work/pictures/$n.png" "$dir/actual-$n.png"
    echo "graphics of dump $n (${heads[$i]#--- }) differ: its picture is in $dir/actual-$n.png" >&2
  done
}
args=()
if [ -f "$dir/args" ]; then read -r -a args < "$dir/args"; fi
run --out "$work/out" 2> "$work/err"
rc=$?
if [ -s "$work/err" ]; then cat "$work/err" >&2; fi
if [ "$rc" -ne 0 ] && [ "$rc" -ne 3 ]; then
  echo "drillsim exited with $rc" >&2
  exit 1
fi
if [ "${REGEN:-0}" = 1 ] || [ ! -f "$dir/expected" ]; then
  new=$([ -f "$dir/expected" ] && echo 0 || echo 1)
  if [ "$new" = 0 ]; then pictures_of_changed_graphics "$dir/expected"; else
    pictures_of_changed_graphics /dev/null
  fi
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
pictures_of_changed_graphics "$dir/expected"
echo "scenario $drill/$(basename "$dir") differs; actual output in $dir/actual" >&2
exit 1
