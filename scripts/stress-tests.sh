#!/bin/sh
# The suite on a loaded machine, without retries: stress-ng keeps every core busy while the whole
# suite runs three times in a row with twice as many tests at once as there are cores. Prints the
# tests that failed in each round; fails when any did. Extra arguments go to ctest.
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
if [ -n "$failed" ]; then
    echo "== Failed:$failed"
    exit 1
fi
echo "== Three rounds without a failure."
