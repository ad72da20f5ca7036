#!/usr/bin/env bash
# check_layers.sh DIR...: the layers above the machine (the folders given) may not reach the
# window system, clocks, threads or the operating system: everything they do goes through
# src/platform.
set -u
if [ $# -eq 0 ]; then
  echo "usage: check_layers.sh DIR..." >&2
  exit 2
fi
for dir in "$@"; do
  if [ ! -d "$dir" ]; then
    echo "check_layers.sh: no folder $dir" >&2
    exit 2
  fi
done
bad=$(grep -rnE '#include *[<"](SDL|chrono|thread|ctime|time\.h|unistd\.h|sys/|signal|csignal|platform/(sdl|headless)/)' \
  "$@" | grep -v '_test\.cpp:')
bad2=$(grep -rnE '\b(std::system|popen|fork|exec[lv]p?e?)\s*\(' "$@")
if [ -n "$bad$bad2" ]; then
  echo "these lines reach past the machine layer:"
  echo "$bad"
  echo "$bad2"
  exit 1
fi
echo "layers: ok"
