#!/usr/bin/env bash
# drillfuzz_test.sh DRILLFUZZ: drillfuzz takes only numbers in range and drills it knows, each
# refusal one line naming the option (exit 2); a folder it cannot make or a report it cannot
# write is one line (exit 1); --events N stops each drill at N events; a signal removes its
# temporary folder, wherever TMPDIR points, and ends it with the signal's usual status; a
# reader that goes away ends it quietly.
set -u
drillfuzz=$(realpath "$1")
. "$(dirname "$0")/../../tests/support/scratch.sh" drillfuzz_test
work=$scratch
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL $1: $2"
  failed=1
}

see=" (drillfuzz --help shows the usage)"
whole="needs a whole number from 1 to 18446744073709551615"
# clang-format off
cases=(
  # arguments (and redirections) | status | the line on stderr
  "--seconds nan|2|drillfuzz: --seconds needs a number of seconds above 0, not \"nan\"$see"
  "--seconds inf|2|drillfuzz: --seconds needs a number of seconds above 0, not \"inf\"$see"
  "--seconds -1|2|drillfuzz: --seconds needs a number of seconds above 0, not \"-1\"$see"
  "--seconds 0|2|drillfuzz: --seconds needs a number of seconds above 0, not \"0\"$see"
  "--seconds ''|2|drillfuzz: --seconds needs a number of seconds above 0, not \"\"$see"
  "--seconds 5s|2|drillfuzz: --seconds needs a number of seconds above 0, not \"5s\"$see"
  "--events -5|2|drillfuzz: --events $whole, not \"-5\"$see"
  "--events 0|2|drillfuzz: --events $whole, not \"0\"$see"
  "--events 18446744073709551616|2|drillfuzz: --events $whole, not \"18446744073709551616\"$see"
  "--runs +3|2|drillfuzz: --runs $whole, not \"+3\"$see"
  "--seed 99999999999|2|drillfuzz: --seed needs a whole number from 0 to 4294967295, not \"99999999999\"$see"
  "--seed 4294967296|2|drillfuzz: --seed needs a whole number from 0 to 4294967295, not \"4294967296\"$see"
  "--drill nodrill|2|drillfuzz: unknown drill nodrill$see"
  "--drill qtydrill --drill qtydrill|2|drillfuzz: --drill qtydrill is given twice$see"
  "--bogus|2|drillfuzz: unknown option --bogus$see"
  "--events|2|drillfuzz: --events needs a value$see"
  "--events 10 > /dev/full|1|drillfuzz: cannot write to standard output: No space left on device"
  "--events 10 >&-|1|drillfuzz: cannot write to standard output: Bad file descriptor"
  "--events 10 1< /dev/null|1|drillfuzz: cannot write to standard output: Bad file descriptor"
  "--help > /dev/full|1|drillfuzz: cannot write to standard output: No space left on device"
  "--help >&-|1|drillfuzz: cannot write to standard output: Bad file descriptor"
)
# clang-format on
for c in "${cases[@]}"; do
  IFS='|' read -r args status message <<< "$c"
  # A limit, so that an option that never ends the run fails rather than hangs.
  eval "timeout 30 '$drillfuzz' $args" > out 2> err
  rc=$?
  if [ "$rc" != "$status" ] || [ "$(cat err)" != "$message" ] || [ -s out ]; then
    fail "$args" "exit $rc (want $status), stderr: $(cat err) (want: $message)"
  fi
done
# The numbers at the ends of their ranges are taken.
if ! "$drillfuzz" --drill qtydrill --seed 4294967295 --events 1 --runs 1 > out 2> err; then
  fail "numbers in range" "refused: $(cat err)"
fi
if ! "$drillfuzz" --help | grep -q '^usage: drillfuzz'; then fail "--help" "no usage"; fi
# Each drill stops at the number of events asked for, within a run or after a few.
for n in 1 300; do
  "$drillfuzz" --events "$n" > out 2> err
  if [ "$(awk '{ print $2 }' out | sort -u)" != "$n" ] || [ "$(wc -l < out)" != 4 ]; then
    fail "--events $n" "$(cat out err)"
  fi
done

# A temporary folder that cannot be made: one line and exit 1.
touch afile
for tmp in "$work/nofolder" "$work/afile"; do
  TMPDIR=$tmp "$drillfuzz" --seconds 1 > out 2> err
  rc=$?
  line=$(cat err)
  if [ "$rc" != 1 ] || [[ "$line" != "drillfuzz: cannot make a folder in $tmp: "* ]] ||
    [ "$(wc -l < err)" != 1 ]; then
    fail "TMPDIR=$tmp" "exit $rc (want 1), stderr: $line"
  fi
done

# A signal removes the folder, also one made in a TMPDIR relative to the current folder (which
# drillfuzz leaves for its folder). Job control, so that a run in the background takes SIGINT.
mkdir tmp
set -m
for where in "$work|$work/tmp" "$work|tmp" "$work/tmp|."; do
  IFS='|' read -r dir tmpdir <<< "$where"
  for sig in TERM INT HUP; do
    (cd "$dir" && TMPDIR=$tmpdir exec "$drillfuzz" --seconds 60 > /dev/null) &
    pid=$!
    for _ in $(seq 100); do
      [ -n "$(ls tmp)" ] && break
      sleep 0.05
    done
    sleep 0.2
    kill -s "$sig" "$pid"
    wait "$pid"
    rc=$?
    want=$((128 + $(kill -l "$sig")))
    if [ "$rc" != "$want" ]; then fail "SIG$sig, TMPDIR=$tmpdir" "exit $rc (want $want)"; fi
    if [ -n "$(ls tmp)" ]; then fail "SIG$sig, TMPDIR=$tmpdir" "left $(ls tmp)"; fi
    rm -rf tmp/*
  done
done
set +m

# A traced run whose reader has gone: the ordinary end of the run, quietly, with no folder left.
TMPDIR=$work/tmp timeout 60 "$drillfuzz" --trace --events 1000000 2> err | head -1 > out
rc=${PIPESTATUS[0]}
if [ "$rc" != 0 ] || [ -s err ] || [[ "$(cat out)" != "1: "* ]]; then
  fail "--trace | head -1" "exit $rc (want 0), stderr: $(cat err)"
fi
if [ -n "$(ls tmp)" ]; then fail "--trace | head -1" "left $(ls tmp)"; fi
exit $failed
