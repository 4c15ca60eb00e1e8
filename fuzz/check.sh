#!/bin/sh
# Builds the parsers' fuzz targets with clang under build/fuzz (compiler cache settings come from
# the caller, as scripts/test.sh sets them) and runs each for a short, fixed number of inputs
# (KESTRIN_BUILD_ONLY=1: builds only).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
jobs=$(nproc)
# Without precompiled headers: clang compiles these files faster without them, and the compiler
# cache keeps every file.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DKESTRIN_FUZZ=ON -DKESTRIN_TESTS=OFF -DKESTRIN_UNITY=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target kestrin_fuzz
[ "${KESTRIN_BUILD_ONLY:-0}" = 1 ] && exit 0
ctest --test-dir "$build/fuzz" --output-on-failure -j "$jobs"
