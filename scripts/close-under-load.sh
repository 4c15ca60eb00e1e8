#!/bin/sh
# Closes the real client (built as the run command builds it, at its sign-in screen, under Xvfb, with a private
# keyring) 20 times as a window manager does, beside stress-ng keeping three busy processes per
# core, and fails when any close does not end the client within the bound. Extra arguments go
# to scripts/close-under-load.py (for example --closes 50 or --bound 3).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
if ! dpkg-query -W -f='${Status}' python3-xlib 2>/dev/null | grep -q "install ok installed"; then
    echo "Installing: python3-xlib"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        python3-xlib >/dev/null
fi
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target kestrin

load=$((3 * $(nproc)))
stress-ng --cpu "$load" --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

echo "== Closing the client beside stress-ng --cpu $load"
# The system's Python, which has python3-xlib.
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- \
    sh "$root/scripts/with-keyring.sh" /usr/bin/python3 "$root/scripts/close-under-load.py" \
    --log "$build/close-under-load.log" "$@" "$build/app/kestrin"
