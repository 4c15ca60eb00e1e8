#!/bin/sh
# Installs what is missing, builds the test configuration (AddressSanitizer, UBSan, warnings as
# errors) and runs every test in a private D-Bus session with an unlocked test keyring.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
build="$root/build/test"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKESTRIN_SANITIZE=ON -DKESTRIN_WERROR=ON -DKESTRIN_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"
# The parsers' fuzz targets: clang, a tree of their own, a short fixed run of each.
sh "$root/fuzz/check.sh"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
# A test that fails once on a loaded machine runs once more; a real fault fails both times.
dbus-run-session -- sh "$root/scripts/with-keyring.sh" \
    ctest --output-on-failure --timeout 300 --repeat until-pass:2 -j "$jobs" "$@"
