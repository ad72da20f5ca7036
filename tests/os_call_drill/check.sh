#!/usr/bin/env bash
# check_layers.sh on drills that each make one call reaching the operating system, or the
# machine layer past its interface, must fail, naming that call and the drill's library; on the
# same drill with ordinary library code it must pass.
#   check.sh CHECK_LAYERS ALLOWED ORDINARY_LIB [LIB CALL]... --below FILE...
#   (CALL: the words the failure must name, as c++filt writes the symbol; FILE: what the drills
#   may call, the libraries below them)
set -u
check_layers=$1 allowed=$2 ordinary=$3
shift 3
cases=()
while [ $# -ge 2 ] && [ "$1" != --below ]; do
  cases+=("$1" "$2")
  shift 2
done
if [ "${1:-}" != --below ]; then
  echo "usage: check.sh CHECK_LAYERS ALLOWED ORDINARY_LIB [LIB CALL]... --below FILE..." >&2
  exit 2
fi
shift
below=("$@")
set -- "${cases[@]}"
status=0
if ! out=$("$check_layers" --libraries "$allowed" "$ordinary" --below "${below[@]}" 2>&1); then
  echo "FAIL: ordinary library code is refused:"
  echo "$out"
  status=1
fi
while [ $# -ge 2 ]; do
  lib=$1 call=$2
  shift 2
  if out=$("$check_layers" --libraries "$allowed" "$lib" --below "${below[@]}" 2>&1); then
    echo "FAIL: $(basename "$lib") passed, though it calls $call"
    status=1
  elif ! grep -qF "$(basename "$lib") (drill.cpp.o) calls $call" <<<"$out"; then
    echo "FAIL: $(basename "$lib") was refused without naming $call and the library:"
    echo "$out"
    status=1
  else
    echo "caught: $(grep -F -m1 "calls $call" <<<"$out")"
  fi
done
exit "$status"
