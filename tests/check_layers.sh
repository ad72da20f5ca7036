#!/usr/bin/env bash
# The layers above the machine may not reach the window system, clocks, threads or the
# operating system: everything they do goes through src/platform.
set -u
src=$1
bad=$(grep -rnE '#include *[<"](SDL|chrono|thread|ctime|time\.h|unistd\.h|sys/|signal|csignal|platform/(sdl|headless)/)' \
  "$src"/framework "$src"/calculator "$src"/qtydrill "$src"/moledrill "$src"/coefdrill "$src"/formdrill 2>/dev/null \
  | grep -v '_test\.cpp:')
bad2=$(grep -rnE '\b(std::system|popen|fork|exec[lv]p?e?)\s*\(' \
  "$src"/framework "$src"/calculator "$src"/qtydrill "$src"/moledrill "$src"/coefdrill "$src"/formdrill 2>/dev/null)
if [ -n "$bad$bad2" ]; then
  echo "these lines reach past the machine layer:"
  echo "$bad"
  echo "$bad2"
  exit 1
fi
echo "layers: ok"
