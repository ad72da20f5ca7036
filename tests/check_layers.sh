#!/usr/bin/env bash
# check_layers.sh [--sources DIR...] [--libraries ALLOWED LIB...] [--below FILE...]: the layers
# above the machine may not reach the window system, clocks, threads or the operating system:
# everything they do goes through the machine's interface.
#   --sources DIR...         their folders include no such header and no back end
#   --libraries ALLOWED LIB... the static libraries built from them leave no symbol undefined
#                            that none of them defines, nor the files below them, and that the
#                            list ALLOWED (extended regular expressions, one a line, each
#                            matching a whole mangled name) does not allow: so a call into the
#                            C library or libstdc++ that reaches the system fails, named with
#                            its library, however the source spells it.
#   --below FILE...          what lies below them that they may call: whole libraries (the
#                            runtime) and members LIB(MEMBER) of one (the machine's interface;
#                            what else the machine layer holds, such as the tools' file
#                            writers, is not theirs to call)
set -u
export LC_ALL=C  # one order for sort and comm
usage() {
  echo "usage: check_layers.sh [--sources DIR...] [--libraries ALLOWED LIB...] [--below FILE...]" >&2
  exit 2
}
dirs=() libs=() below=() allowed= mode=
for a in "$@"; do
  case "$a" in
    --sources) mode=sources ;;
    --libraries) mode=allowed ;;
    --below) mode=below ;;
    *)
      case "$mode" in
        sources) dirs+=("$a") ;;
        allowed) allowed=$a mode=libraries ;;
        libraries) libs+=("$a") ;;
        below) below+=("$a") ;;
        *) usage ;;
      esac
      ;;
  esac
done
[ ${#dirs[@]} -gt 0 ] || [ ${#libs[@]} -gt 0 ] || usage
[ "$mode" != allowed ] || usage
[ ${#below[@]} -eq 0 ] || [ ${#libs[@]} -gt 0 ] || usage
for f in "${dirs[@]}" "${libs[@]}" "${below[@]%%(*}" ${allowed:+"$allowed"}; do
  if [ ! -e "$f" ]; then
    echo "check_layers.sh: no $f" >&2
    exit 2
  fi
done
status=0

if [ ${#dirs[@]} -gt 0 ]; then
  bad=$(grep -rnE '#include *[<"](SDL|chrono|thread|ctime|time\.h|unistd\.h|sys/|signal|csignal|platform/(sdl|headless)/)' \
    "${dirs[@]}" | grep -v '_test\.cpp:')
  bad2=$(grep -rnE '\b(std::system|popen|fork|exec[lv]p?e?)\s*\(' "${dirs[@]}")
  if [ -n "$bad$bad2" ]; then
    echo "these lines reach past the machine layer:"
    echo "$bad"
    echo "$bad2"
    status=1
  fi
fi

if [ ${#libs[@]} -gt 0 ]; then
  patterns=$(grep -vE '^[[:space:]]*(#|$)' "$allowed")
  if [ -z "$patterns" ]; then
    echo "check_layers.sh: $allowed allows nothing" >&2
    exit 2
  fi
  # What the project itself defines for them to call: the global symbols of the checked
  # libraries and of what lies below them.
  definitions() {  # FILE or LIB(MEMBER): "SYMBOL TYPE ..." lines
    local lib=${1%%(*} member out
    out=$(nm -P -A --defined-only "$lib") || {
      echo "check_layers.sh: nm cannot read $lib" >&2
      return 1
    }
    if [ "$lib" = "$1" ]; then
      sed 's/^[^ ]*: //' <<<"$out"
    else
      member=${1#*(}
      member=${member%)}
      grep -F "$lib[$member]: " <<<"$out" | sed 's/^[^ ]*: //' | grep . || {
        echo "check_layers.sh: no member $member in $lib" >&2
        return 1
      }
    fi
  }
  defined=
  for f in "${libs[@]}" "${below[@]}"; do
    d=$(definitions "$f") || exit 2
    defined+=$(awk '$2 ~ /^[A-TV-Zu]$/ { print $1 }' <<<"$d")$'\n'
  done
  defined=$(sort -u <<<"$defined")
  for lib in "${libs[@]}"; do
    # "LIB:MEMBER: U SYMBOL" for each undefined symbol of each member.
    listing=$(nm -A --undefined-only "$lib") || {
      echo "check_layers.sh: nm cannot read $lib" >&2
      exit 2
    }
    symbols=$(sed -n 's/^[^ ]*: *[Uwv] //p' <<<"$listing" | sort -u)
    unknown=$(comm -23 <(echo "$symbols") <(echo "$defined") | grep -vxE -e "$patterns")
    [ -n "$unknown" ] || continue
    status=1
    while read -r symbol; do
      members=$(grep -F " $symbol" <<<"$listing" | awk -v s="$symbol" '$NF == s' |
        sed 's/^[^:]*:\([^:]*\):.*/\1/' | sort -u | tr '\n' ' ')
      echo "$(basename "$lib") (${members% }) calls $(c++filt <<<"$symbol"), which reaches past the machine layer"
    done <<<"$unknown"
  done
fi

[ "$status" -eq 0 ] && echo "layers: ok"
exit "$status"
