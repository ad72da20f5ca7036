#!/usr/bin/env bash
# Installs the Debian packages the project needs when they are missing: with apt-get when run
# as root, otherwise it prints the one apt-get line to run and stops.
#   tools/setup.sh [--test]   (--test adds what the tests need beyond building and running)
set -eu
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libpng-dev libsdl2-dev libx11-dev unifont)
if [ "${1:-}" = "--test" ]; then packages+=(xvfb xdotool imagemagick openbox x11-utils clang clang-format); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Some packages are missing. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing ${missing[*]} ..." >&2
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "${missing[@]}" >/dev/null 2>&1 || {
  apt-get update -q >/dev/null 2>&1
  apt-get install -y -q "${missing[@]}" >/dev/null
}
