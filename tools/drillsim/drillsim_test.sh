#!/usr/bin/env bash
# drillsim_test.sh DRILLSIM: drillsim's failures to read its script or write its output each
# end with one line on stderr naming the file and the reason, and the exit status for it;
# none ends as if the run had been written.
set -u
drillsim=$(realpath "$1")
# The cases write to the full device; a /dev/full that is not it would make them meaningless.
if [ ! -c /dev/full ]; then
  echo "/dev/full is not the full device" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'dump\n' > dump.script
printf 'png picture.png\n' > png.script
printf 'bogus\n' > bad.hex
mkdir folder
failed=0

# check NAME STATUS STDERR COMMAND...: COMMAND (run by bash) exits with STATUS and writes
# exactly the line STDERR on stderr.
check() {
  local name=$1 status=$2 message=$3
  shift 3
  bash -c "$*" 2> err
  local rc=$?
  if [ "$rc" != "$status" ] || [ "$(cat err)" != "$message" ]; then
    echo "FAIL $name: exit $rc (want $status), stderr:"
    cat err
    echo "(want: $message)"
    failed=1
  fi
}

d="'$drillsim' qtydrill"
# clang-format off
check "output file full"      1 "drillsim: cannot write /dev/full: No space left on device" \
  "$d --script dump.script --out /dev/full"
check "stdout full"           1 "drillsim: cannot write standard output: No space left on device" \
  "$d --script dump.script > /dev/full"
check "stdout closed"         1 "drillsim: cannot write standard output: Bad file descriptor" \
  "$d --script dump.script >&-"
check "closing line lost"     1 "drillsim: cannot write standard output: No space left on device" \
  "printf 'idle\n' | $d > /dev/full"
check "output in no folder"   1 "drillsim: cannot write nofolder/out: No such file or directory" \
  "$d --script dump.script --out nofolder/out"
check "png full"              1 "drillsim: cannot write /dev/full: No space left on device" \
  "printf 'png /dev/full\n' | $d > out"
check "png cut short"         1 "drillsim: cannot write picture.png: File too large" \
  "ulimit -f 1; trap '' XFSZ; $d --script png.script > out"
if [ -e picture.png ]; then
  echo "FAIL png cut short: the cut PNG was left behind"
  failed=1
fi
check "script is a folder"    2 "drillsim: cannot read script folder: Is a directory" \
  "$d --script folder > out"
check "stdin closed"          2 "drillsim: cannot read script standard input: Bad file descriptor" \
  "$d --script - <&- > out"
check "script missing"        2 "drillsim: cannot read script nosuch: No such file or directory" \
  "$d --script nosuch > out"
check "font file missing"     1 "drillsim: font file nosuch.hex is missing (install the Debian package unifont)" \
  "$d --script dump.script --font nosuch.hex > out"
check "font file damaged"     1 "drillsim: font file bad.hex is damaged: line 1 is not a glyph (reinstall the Debian package unifont)" \
  "$d --script dump.script --font bad.hex > out"
check "all written"           0 "" \
  "$d --script png.script --out out"
# clang-format on
if [ "$(head -c 4 picture.png | tail -c 3)" != PNG ] || ! grep -q '^end: waiting$' out; then
  echo "FAIL all written: no PNG, or no closing line"
  failed=1
fi
# A picture that cannot be written whole leaves the one written before as it was.
cp picture.png before.png
check "png cut short again"   1 "drillsim: cannot write picture.png: File too large" \
  "ulimit -f 1; trap '' XFSZ; $d --script png.script > out"
if ! cmp -s picture.png before.png || [ -n "$(ls picture.png.* 2> /dev/null)" ]; then
  echo "FAIL png cut short again: the picture written before was lost, or a part of the new one left"
  failed=1
fi
if [ ! -c /dev/full ]; then
  echo "FAIL /dev/full is no longer the full device (a failed write removed it)"
  failed=1
fi
exit $failed
