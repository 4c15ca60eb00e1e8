#!/bin/sh
# Fails on a C++ file of the project that the committed .clang-format would change.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find app bench fuzz src tests -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sort | xargs clang-format --dry-run --Werror
