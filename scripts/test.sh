#!/bin/sh
# Installs what is missing, builds the test configuration (AddressSanitizer, UBSan, warnings as
# errors) and runs every test in a private D-Bus session with an unlocked test keyring, with leak
# detection on. KESTRIN_BUILD_ONLY=1 builds everything and runs nothing (scripts/measure-build.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
# Every C++ file as the committed .clang-format writes it.
sh "$root/scripts/check-format.sh"
build="$root/build/test"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKESTRIN_SANITIZE=ON -DKESTRIN_WERROR=ON -DKESTRIN_TESTS=ON -DKESTRIN_SHARED=ON >/dev/null
cmake --build "$build" -j "$jobs"
# The parsers' fuzz targets: clang, a tree of their own, a short fixed run of each.
sh "$root/fuzz/check.sh"
[ "${KESTRIN_BUILD_ONLY:-0}" = 1 ] && exit 0
. "$root/scripts/test-environment.sh"
cd "$build"
# No retries: a test passes or fails for a reason, on a busy machine too.
dbus-run-session -- sh "$root/scripts/with-keyring.sh" \
    ctest --output-on-failure --timeout 600 -j "$jobs" "$@"
