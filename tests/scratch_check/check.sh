#!/usr/bin/env bash
# The scratch folders of the tests, C++ (tests/support/scratch_dir.h) and shell
# (tests/support/scratch.sh): gone with what is in them when the test passes (or, a script,
# skips), kept and named on stderr when it fails, and the test's own result unchanged.
#   check.sh SCRATCH_DIR_CHECK
set -u
check_program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/scratch.sh" scratch_check
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
# One run: its exit status, the folder it reported (on stdout, "folder PATH") and its stderr.
# Each run has a temporary folder of its own, so that nothing else can be taken for its leftover.
run() {
  rm -rf "$scratch/tmp" && mkdir "$scratch/tmp"
  TMPDIR=$scratch/tmp "$@" >"$scratch/out" 2>"$scratch/err"
  rc=$?
  folder=$(sed -n 's/^folder //p' "$scratch/out" | head -n 1)
}
expect() {
  local what=$1 want_rc=$2 kept=$3
  [ "$rc" -eq "$want_rc" ] || fail "$what: exit $rc, not $want_rc"
  [ -n "$folder" ] && [[ "$folder" == "$scratch/tmp/"* ]] ||
    fail "$what: made no folder in TMPDIR (\"$folder\")"
  if [ "$kept" = kept ]; then
    [ -f "$folder/left.txt" ] || fail "$what: the folder and its file are gone"
    grep -qxF "the failed test's files are kept in $folder" "$scratch/err" ||
      fail "$what: the kept folder is not named: $(cat "$scratch/err")"
  else
    [ -z "$(ls -A "$scratch/tmp")" ] || fail "$what: left $(ls -A "$scratch/tmp")"
    ! grep -q "kept" "$scratch/err" || fail "$what: says it kept files: $(cat "$scratch/err")"
  fi
}

run "$check_program" --gtest_filter=ScratchDirCheck.Passes
expect "a C++ test that passes" 0 gone
run "$check_program" --gtest_filter=ScratchDirCheck.FailsOnPurpose
expect "a C++ test that fails" 1 kept

for c in "0 gone" "77 gone" "1 kept" "3 kept"; do
  read -r code kept <<<"$c"
  run bash -c '. "$1" scratch_check; echo "folder $scratch"; echo x >"$scratch/left.txt"; exit "$2"' \
    - "$here/../support/scratch.sh" "$code"
  expect "a script that exits $code" "$code" "$kept"
done
[ "$status" -eq 0 ] && echo "scratch folders go when a test passes and stay, named, when it fails"
exit "$status"
