#!/bin/sh
# The suite on a loaded machine, without retries: stress-ng keeps every core busy while the whole
# suite runs three times in a row with twice as many tests at once as there are cores. Prints the
# tests that failed in each round. Then the real client is closed 20 times as a window manager
# closes it, beside three busy processes per core (scripts/close-under-load.sh). Fails when any
# test or any close failed. Extra arguments go to ctest.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
build="$root/build/test"
cores=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKESTRIN_SANITIZE=ON -DKESTRIN_WERROR=ON -DKESTRIN_TESTS=ON -DKESTRIN_SHARED=ON >/dev/null
cmake --build "$build" -j "$cores"
. "$root/scripts/test-environment.sh"

stress-ng --cpu "$cores" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

cd "$build"
failed=""
for round in 1 2 3; do
    echo "== Round $round of 3: ctest -j $((2 * cores)) beside stress-ng --cpu $cores"
    if ! dbus-run-session -- sh "$root/scripts/with-keyring.sh" \
        ctest --output-on-failure --timeout 600 -j "$((2 * cores))" "$@"; then
        names=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
        failed="$failed
round $round: $names"
    fi
done
kill "$load" 2>/dev/null || true
wait "$load" 2>/dev/null || true
if ! sh "$root/scripts/close-under-load.sh"; then
    failed="$failed
closing the client under load"
fi
if [ -n "$failed" ]; then
    echo "== Failed:$failed"
    exit 1
fi
echo "== Three rounds and every close without a failure."
