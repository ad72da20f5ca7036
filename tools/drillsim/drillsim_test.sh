#!/usr/bin/env bash
# drillsim_test.sh DRILLSIM NO_UNNAMED_FILES: drillsim's failures to read its script or write its output each
# end with one line on stderr naming the file and the reason, and the exit status for it;
# none ends as if the run had been written. A run never destroys its script or an earlier
# output, whatever ends it, and leaves no temporary file. NO_UNNAMED_FILES is a library that,
# preloaded, makes drillsim meet a file system without unnamed files.
set -u
drillsim=$(realpath "$1")
no_unnamed=$(realpath "$2")
# A sanitizer's runtime would refuse to run after a preloaded library.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
# The cases write to the full device; a /dev/full that is not it would make them meaningless.
if [ ! -c /dev/full ]; then
  echo "/dev/full is not the full device" >&2
  exit 1
fi
. "$(dirname "$0")/../../tests/support/scratch.sh" drillsim_test
work=$scratch
cd "$work" || exit 1
printf 'dump\n' > dump.script
printf 'png picture.png\n' > png.script
printf 'bogus\n' > bad.hex
mkdir folder
mkfifo fifo
ln -s loop-b loop-a
ln -s loop-a loop-b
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
check "usage lost"            1 "drillsim: cannot write standard output: No space left on device" \
  "$d --help > /dev/full"
check "closing line lost"     1 "drillsim: cannot write standard output: No space left on device" \
  "printf 'idle\n' | $d > /dev/full"
check "output in no folder"   1 "drillsim: cannot write nofolder/out: No such file or directory" \
  "$d --script dump.script --out nofolder/out"
check "output link loops"     1 "drillsim: cannot write loop-a: Too many levels of symbolic links" \
  "$d --script dump.script --out loop-a"
check "png link loops"        1 "drillsim: cannot write loop-a: Too many levels of symbolic links" \
  "printf 'png loop-a\n' | $d > out"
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
check "font is a folder"      1 "drillsim: font file folder cannot be read (Is a directory)" \
  "$d --script dump.script --font folder > out"
check "font file damaged"     1 "drillsim: font file bad.hex is damaged: line 1 is not a glyph (reinstall the Debian package unifont)" \
  "$d --script dump.script --font bad.hex > out"
check "all written"           0 "" \
  "$d --script png.script --out out"
# clang-format on
if [ ! -L loop-a ] || [ ! -L loop-b ]; then
  echo "FAIL output link loops: a link was replaced"
  failed=1
fi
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

# fail NAME WHY: one more failure.
fail() {
  echo "FAIL $1: $2"
  failed=1
}
# No temporary file of a write is left in the folder.
no_leftovers() {
  local left
  left=$(ls -A | grep -E '^\.|\.png\.[A-Za-z0-9]{6}$')
  if [ -n "$left" ]; then fail "$1" "left $left"; fi
}

# Nothing a run writes may be its script or its --out file: refused before anything is
# written, and each stays as it was.
printf 'dump\n' > s
ln s s.hard
printf 'png self.script\n' > self.script
printf 'png earlier.out\n' > png-out.script
printf 'png later.out\n' > png-later.script
printf 'dump\n' > 1.png
printf 'earlier\n' > earlier.out
printf 'png stdout.out\n' > png-stdout.script
printf 'png /dev/stdout\n' > png-dev-stdout.script
printf 'png f.hex\n' > png-font.script
cp /usr/share/unifont/unifont_jp.hex f.hex
mkdir originals
cp s self.script 1.png earlier.out f.hex originals/
# clang-format off
check "out is the script"        2 "drillsim: --out s is the script s" \
  "$d --script s --out s"
check "out is a link to it"      2 "drillsim: --out s.hard is the script s" \
  "$d --script s --out s.hard"
check "out is the script read"   2 "drillsim: --out s is the script standard input" \
  "$d --out s < s"
check "png is the script"        2 "drillsim: self.script: line 1: png self.script would overwrite the script" \
  "$d --script self.script > out"
check "png is the out file"      2 "drillsim: png-out.script: line 1: png earlier.out would overwrite the --out file" \
  "$d --script png-out.script --out earlier.out"
check "png is the out file to be" 2 "drillsim: png-later.script: line 1: png later.out would overwrite the --out file" \
  "$d --script png-later.script --out ./later.out"
check "picture is the script"    2 "drillsim: 1.png: line 1: picture ./1.png would overwrite the script" \
  "$d --script 1.png --pictures . > out"
check "png is standard output"   2 "drillsim: png-stdout.script: line 1: png stdout.out would overwrite standard output" \
  "$d --script png-stdout.script > stdout.out"
check "png names standard output" 2 "drillsim: png-dev-stdout.script: line 1: png /dev/stdout would overwrite standard output" \
  "printf 'earlier\n' > stdout.out; $d --script png-dev-stdout.script >> stdout.out"
check "png is the font"          2 "drillsim: png-font.script: line 1: png f.hex would overwrite the font file" \
  "$d --script png-font.script --font f.hex > out"
check "out is the font"          2 "drillsim: --out f.hex is the font file f.hex" \
  "$d --script dump.script --font f.hex --out f.hex"
# clang-format on
if [ "$(cat stdout.out)" != earlier ]; then fail "png names standard output" "it was written over"; fi
for f in s self.script 1.png earlier.out f.hex; do
  if ! cmp -s "$f" "originals/$f"; then fail "$f kept" "it was written over"; fi
done
if [ -e later.out ]; then fail "png is the out file to be" "later.out was written"; fi

# A --out that names a descriptor is written through it, in order, as standard output is: what
# the file held before is kept, and an append goes on appending.
for out in "/dev/stdout >> log" "/dev/stdout | cat >> log" "/dev/fd/3 3>> log" \
  "/proc/self/fd/3 3>> log"; do
  printf 'earlier\n' > log
  check "--out $out" 0 "" "set -o pipefail; $d --script dump.script --out $out"
  if [ "$(head -1 log)" != earlier ] || [ "$(tail -1 log)" != "end: waiting" ]; then
    fail "--out $out" "the earlier lines were lost, or the dumps not appended"
  fi
done

# Whether a picture is another file of the run is told by the files as they are when it is
# written: once the --out file has been replaced (here by hand, as another run sharing it
# would), the file it was is free to take a picture.
printf 'earlier\n' > shared.out
"$drillsim" qtydrill --script fifo --out shared.out 2> err &
pid=$!
exec 3> fifo
printf 'dump\n' >&3
sleep 0.5
ln shared.out freed.png
printf 'other run\n' > other.out
mv other.out shared.out
printf 'png freed.png\n' >&3
exec 3>&-
wait "$pid"
rc=$?
if [ "$rc" != 0 ]; then fail "png of a file the --out file was" "exit $rc: $(cat err)"; fi

# A run that fails leaves the earlier --out file as it was.
printf 'idle\nidle\n# four\n\nbogus\n' > line5.script
printf 'dump\npng nofolder/p.png\n' > png-nofolder.script
cp /usr/share/unifont/unifont_jp.hex font.hex
# keeps NAME STATUS STDERR COMMAND: as check, and the file kept still holds "earlier".
keeps() {
  printf 'earlier\n' > kept
  check "$@"
  if [ "$(cat kept)" != earlier ]; then fail "$1" "the earlier output was lost"; fi
  no_leftovers "$1"
}
# clang-format off
keeps "no font"                  1 "drillsim: font file nosuch.hex is missing (install the Debian package unifont)" \
  "$d --script dump.script --font nosuch.hex --out kept"
keeps "damaged font"             1 "drillsim: font file bad.hex is damaged: line 1 is not a glyph (reinstall the Debian package unifont)" \
  "$d --script dump.script --font bad.hex --out kept"
keeps "unreadable script"        2 "drillsim: cannot read script folder: Is a directory" \
  "$d --script folder --out kept"
keeps "bad line 5"               2 "drillsim: line5.script: line 5: unknown command bogus" \
  "$d --script line5.script --out kept"
keeps "png in no folder"         1 "drillsim: cannot write nofolder/p.png: No such file or directory" \
  "$d --script png-nofolder.script --out kept"
keeps "pictures in no folder"    1 "drillsim: cannot write nofolder/1.png: No such file or directory" \
  "$d --script dump.script --pictures nofolder --out kept"
keeps "output cut short"         1 "drillsim: cannot write kept: File too large" \
  "ulimit -f 1; trap '' XFSZ; $d --script dump.script --out kept"
check "the font as the output"   2 "drillsim: --out font.hex is the font file font.hex" \
  "$d --script line5.script --font font.hex --out font.hex"
# clang-format on
if ! cmp -s font.hex /usr/share/unifont/unifont_jp.hex; then
  fail "the font as the output" "the font was written over"
fi

# A signal ends a run with its usual status, the earlier output as it was and no temporary
# file left. Job control, so that the run in the background takes SIGINT too.
set -m
for preload in "" "$no_unnamed"; do for sig in TERM HUP INT; do
  printf 'earlier\n' > kept
  LD_PRELOAD=$preload "$drillsim" qtydrill --script fifo --out kept 2> err &
  pid=$!
  exec 3> fifo
  printf 'dump\n' >&3
  sleep 0.5
  kill -s "$sig" "$pid"
  wait "$pid"
  rc=$?
  exec 3>&-
  want=$((128 + $(kill -l "$sig")))
  what="SIG$sig${preload:+ without unnamed files}"
  if [ "$rc" != "$want" ]; then fail "$what" "exit $rc (want $want)"; fi
  if [ "$(cat kept)" != earlier ]; then fail "$what" "the earlier output was lost"; fi
  no_leftovers "$what"
done; done
# Nor during a picture: signals at many moments of a run of pictures.
for i in $(seq 60); do echo "png many.png"; done > many.script
for delay in 0.05 0.1 0.15 0.2 0.25 0.3 0.35 0.4 0.45 0.5; do
  "$drillsim" qtydrill --script many.script > /dev/null &
  pid=$!
  sleep "$delay"
  kill -s TERM "$pid" 2> /dev/null
  wait "$pid"
done
set +m
no_leftovers "SIGTERM during pictures"

# A png is written through a link, even one that leads to no file yet; a name as long as a
# folder takes is written.
ln -s target.png dangling.png
long=$(printf 'x%.0s' $(seq 251)).png
# clang-format off
check "png through a dangling link" 0 "" "printf 'png dangling.png\n' | $d > out"
check "png of the longest name"  0 "" "printf 'png $long\n' | $d > out"
# clang-format on
if [ ! -L dangling.png ] || [ "$(head -c 4 target.png | tail -c 3)" != PNG ]; then
  fail "png through a dangling link" "the link was replaced, or its target not written"
fi
if [ "$(head -c 4 "$long" | tail -c 3)" != PNG ]; then fail "png of the longest name" "no PNG"; fi

# Bad input is refused in one line that names it, shown escaped.
# clang-format off
check "type a NUL"               2 "drillsim: standard input: line 1: no key types '\\0'" \
  "printf 'type a\\0b\\n' | $d"
check "png name with a NUL"      2 "drillsim: standard input: line 1: png file name holds a NUL byte: a\\0b.png" \
  "printf 'png a\\0b.png\\n' | $d"
check "no line end"              2 "drillsim: /dev/zero: line 1: longer than 1 MiB" \
  "timeout 60 $d --script /dev/zero"
check "a newline in a name"      2 "drillsim: cannot read script a\\x0Ab: No such file or directory" \
  "$d --script \$'a\\nb'"
check "a name not UTF-8"         2 "drillsim: cannot read script caf\\xE9: No such file or directory" \
  "$d --script \$'caf\\xe9'"
check "a byte order mark"        2 "drillsim: standard input: line 1: unknown command \\uFEFFdump" \
  "printf '\\xef\\xbb\\xbfdump\\n' | $d"
check "a C1 control"             2 "drillsim: standard input: line 1: unknown command bogus\\u0085x" \
  "printf 'bogus\\xc2\\x85x\\n' | $d"
check "a line separator"         2 "drillsim: standard input: line 1: unknown command bogus\\u2028x" \
  "printf 'bogus\\xe2\\x80\\xa8x\\n' | $d"
check "a backslash"              2 "drillsim: standard input: line 1: unknown command bogus\\\\x01" \
  "printf '%s\\n' 'bogus\\x01' | $d"
check "a backslash in a name"    2 "drillsim: cannot read script a\\\\b: No such file or directory" \
  "$d --script 'a\\b'"
check "no drill"                 2 "drillsim: no drill named (drillsim --help shows the usage)" \
  "'$drillsim'"
check "unknown drill"            2 "drillsim: unknown drill nodrill (drillsim --help shows the usage)" \
  "'$drillsim' nodrill"
check "unknown option"           2 "drillsim: unknown option --bogus (drillsim --help shows the usage)" \
  "$d --bogus x"
check "option without a value"   2 "drillsim: --out needs a value (drillsim --help shows the usage)" \
  "$d --out"
check "bad time"                 2 "drillsim: --time needs HH:MM:SS, not 25:00:00 (drillsim --help shows the usage)" \
  "$d --time 25:00:00"
check "help"                     0 "" \
  "$d --help > help"
# clang-format on
if ! grep -q '^usage: drillsim DRILL' help; then fail "help" "no usage on standard output"; fi

# Without unnamed files the output and the pictures are written whole all the same, and
# MENU.EXE, which a drill starts, gets no descriptor of drillsim's beyond the standard three:
# its listing of them is the one the shell that started drillsim gives.
mkdir menu
cd menu || exit 1
printf '#!/bin/sh\nexec ls /proc/self/fd > fds\n' > MENU.EXE
chmod +x MENU.EXE
printf 'idle\ntap SPACE\nidle\npng menu.png\ntap F1\nidle\ntap Y\n' > menu.script
ls /proc/self/fd > fds.want
for preload in "" "$no_unnamed"; do
  what="MENU.EXE${preload:+ without unnamed files}"
  rm -f fds menu.png
  printf 'earlier\n' > kept
  check "$what" 0 "" "LD_PRELOAD='$preload' $d --script menu.script --out kept"
  if ! cmp -s fds fds.want; then fail "$what" "it got descriptors $(echo $(cat fds))"; fi
  if [ "$(tail -1 kept)" != "end: exit 0 menu" ] || [ "$(head -c 4 menu.png | tail -c 3)" != PNG ]; then
    fail "$what" "the output or the picture was not written"
  fi
  if [ "$(stat -c %a kept)" != "$(stat -c %a fds.want)" ]; then fail "$what" "the output's mode changed"; fi
  no_leftovers "$what"
done
cd .. || exit 1

if [ ! -c /dev/full ]; then
  echo "FAIL /dev/full is no longer the full device (a failed write removed it)"
  failed=1
fi
exit $failed
