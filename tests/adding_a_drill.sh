#!/usr/bin/env bash
# The README's "Adding a drill", taken as it stands: its commands, with a name of their own for
# NAME, run in a copy of the project (the files git tracks), must give a drill that builds, whose
# unit tests pass under names of their own, that passes the layers check and that the fuzzer
# drives and answers. A step that the README does not name fails here. Without its view, the
# fuzzer must stop with exit 1 and name the file.
#   adding_a_drill.sh SOURCE_DIR
set -u
source_dir=$1
name=copydrill
if ! command -v git >/dev/null || ! git -C "$source_dir" rev-parse --is-inside-work-tree \
  >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git work tree"
  exit 77
fi
. "$(dirname "$0")/support/scratch.sh" adding_a_drill
fail() {
  echo "FAIL: $*"
  exit 1
}
project=$scratch/project build=$scratch/project/build
mkdir "$project"
git -C "$source_dir" ls-files -z |
  tar -C "$source_dir" --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$project" -xf - ||
  fail "cannot copy the project"

# The commands of the section: its indented lines, NAME in them the new drill's name.
awk '/^## / { in_section = ($0 == "## Adding a drill") } in_section && /^    [^ ]/' \
  "$project/README.md" | sed -e 's/^    //' -e "s/NAME/$name/g" >"$scratch/steps.sh"
[ -s "$scratch/steps.sh" ] || fail "the README's \"Adding a drill\" shows no commands"
echo "the README's steps:"
sed 's/^/  /' "$scratch/steps.sh"
(cd "$project" && bash -eu "$scratch/steps.sh") >"$scratch/steps.log" 2>&1 ||
  fail "a step failed: $(cat "$scratch/steps.log")"

# A build of what the new drill needs, without the window (its program is the same generated
# main as every drill's): its tests and moledrill's, the layers check's libraries, the fuzzer.
run() {  # run LOG COMMAND...: the command's output in LOG, shown when it fails
  "${@:2}" >"$scratch/$1" 2>&1 || fail "$(tail -n 40 "$scratch/$1")"$'\n'"($*)"
}
run configure.log cmake -S "$project" -B "$build" -DDRILLS_WINDOW=OFF -DCMAKE_BUILD_TYPE=Release \
  -DDRILLS_TEST_ADDING_A_DRILL=OFF
run build.log cmake --build "$build" -j 4 --target "${name}_lib_test" moledrill_lib_test drillfuzz

# Its tests have names of their own: no name twice, the new drill's under its name.
tests=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
twice=$(sort <<<"$tests" | uniq -d)
[ -z "$twice" ] || fail "tests with the same name: $twice"
grep -q "^$name\\." <<<"$tests" || fail "no test is named $name.*: $tests"
run ctest.log ctest --test-dir "$build" -R "^($name\\.|layering$)" --output-on-failure

# The fuzzer drives it and answers it right.
fuzz=$build/tools/drillfuzz/drillfuzz
run fuzz.log "$fuzz" --drill "$name" --events 2000
line=$(grep "^$name " "$scratch/fuzz.log") || fail "drillfuzz did not run $name: $(cat "$scratch/fuzz.log")"
right=$(sed -n 's/.*answers graded \([0-9]*\), right \([0-9]*\).*/\1 \2/p' <<<"$line")
read -r graded right_ones <<<"$right"
[ "${graded:-0}" -gt 0 ] && [ "$graded" = "$right_ones" ] ||
  fail "the fuzzer's answers to $name did not all come out right: $line"

# Without its view the fuzzer stops with exit 1, naming the file to add.
rm "$project/tools/drillfuzz/${name}_view.cpp"
run rebuild.log cmake --build "$build" -j 4 --target drillfuzz
"$fuzz" --drill "$name" --events 10 >"$scratch/noview.out" 2>"$scratch/noview.err"
rc=$?
[ "$rc" -eq 1 ] && grep -qF "tools/drillfuzz/${name}_view.cpp" "$scratch/noview.err" ||
  fail "drillfuzz without the view of $name: exit $rc (want 1), stderr: $(cat "$scratch/noview.err")"

echo "a drill added as the README says builds, passes its tests and the layers check, and is fuzzed"
