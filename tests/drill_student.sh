#!/usr/bin/env bash
# ./drill for a student whose account cannot write the project: it starts the drill that is
# built without set-up, configure or build, and says in one line what is missing otherwise. Run
# as the account nobody on a copy of the project's ./drill in a scratch folder that nobody
# cannot write, with no display, so that the drill it starts ends with its own line; also
# through a chain of links to that ./drill from another folder.
#   drill_student.sh SOURCE_DIR DRILL_PROGRAMS PROGRAM
# (DRILL_PROGRAMS: the build's list of the drill programs it makes; PROGRAM: one of them)
set -u
source_dir=$1 drill_programs=$2 program=$3
drill=$(basename "$program")
drills=$(xargs <"$drill_programs")
other=$(grep -vxF "$drill" "$drill_programs" | head -n 1)
if [ -z "$other" ]; then
  echo "FAIL: $drill_programs names no drill besides $drill"
  exit 1
fi
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "skipped: needs root, runuser and the account nobody"
  exit 77
fi
. "$(dirname "$0")/support/scratch.sh" drill_student
chmod 755 "$scratch"
if ! runuser -u nobody -- test -x "$scratch"; then
  echo "skipped: nobody cannot reach $scratch"
  exit 77
fi
# A project as the teacher left it: one drill built, no other; and one configured without the
# window.
make_project() {
  mkdir -p "$scratch/$1/build" "$scratch/$1/tools" "$scratch/$1/src"
  cp "$source_dir"/{drill,CMakeLists.txt,CMakePresets.json} "$scratch/$1/"
  cp "$source_dir/tools/setup.sh" "$scratch/$1/tools/"
  cp "$source_dir/src/drills.txt" "$scratch/$1/src/"
  cp "$2" "$scratch/$1/build/drill_programs"
}
make_project built "$drill_programs"
cp "$program" "$scratch/built/build/$drill"
make_project windowless /dev/null
# Where the project really is: the launcher names it so, whatever links lead to it.
built=$(readlink -f "$scratch/built") windowless=$scratch/windowless
# The launcher linked into another folder through a chain of links, one of them relative.
mkdir "$scratch/bin" "$scratch/links"
ln -s "$built/drill" "$scratch/links/drill"
ln -s ../links/drill "$scratch/bin/drill"
# The drill's own line without a display; sanitizer builds are kept from reporting SDL's leaks.
no_display="$drill: no display to open a window on (X or Wayland): "
cases=(
  "the built drill starts|$built|$drill|1|$no_display"
  "the built drill through links to ./drill|$scratch/bin|$drill|1|$no_display"
  "a drill not built yet through links|$scratch/bin|$other|1|./drill: $other is not built yet: someone who can write $built must run $built/drill $other once"
  "a drill not built yet|$built|$other|1|./drill: $other is not built yet: someone who can write $built must run $built/drill $other once"
  "a build without the window|$windowless|$drill|1|./drill: this build makes no drill program: it was configured without the window (DRILLS_WINDOW=OFF); configure it again with -DDRILLS_WINDOW=ON"
  "no such drill|$built|not-a-drill|2|./drill: no drill named not-a-drill (drills: $drills)"
)
status=0
for c in "${cases[@]}"; do
  IFS='|' read -r what project name want_rc want_err <<<"$c"
  (cd / && runuser -u nobody -- env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 \
    "$project/drill" "$name") >"$scratch/out" 2>"$scratch/err"
  rc=$?
  lines=$(wc -l <"$scratch/err")
  first=$(head -n 1 "$scratch/err")
  if [ "$rc" -ne "$want_rc" ] || [ "$lines" -ne 1 ] || [ -s "$scratch/out" ] ||
    [ "${first:0:${#want_err}}" != "$want_err" ] || { [ "$want_err" != "$no_display" ] &&
      [ "$first" != "$want_err" ]; }; then
    echo "FAIL: $what: exit $rc (want $want_rc), $lines lines on stderr, want one line: $want_err"
    head -n 20 "$scratch/err"
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "a student without write access gets the built drill or one line"
exit "$status"
