#!/usr/bin/env bash
# Formats every tracked C++ file in place with the repository's .clang-format.
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
