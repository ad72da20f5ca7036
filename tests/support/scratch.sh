# Sourced by a test script: makes the script's own scratch folder under $TMPDIR (or /tmp), in
# $scratch, removed when the script ends with 0 or skips (77), kept and named on stderr when it
# fails, so that a failure's files can be looked at and nothing is left behind otherwise.
#   . tests/support/scratch.sh NAME     (the folder's name begins with NAME)
# A script with clean-up of its own traps EXIT itself and ends it with `scratch_end "$status"`.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/${1:-test}.XXXXXX") || exit 1
scratch_end() {
  local status=${1:-$?}
  if [ "$status" -eq 0 ] || [ "$status" -eq 77 ]; then
    rm -rf "$scratch"
  else
    echo "the failed test's files are kept in $scratch" >&2
  fi
  exit "$status"
}
trap scratch_end EXIT
