#!/bin/sh
# Checks for a display, installs what is missing, builds the client against the local stand-in
# service, starts the stand-in in demo mode on 127.0.0.1:8443 (KESTRIN_DEMO_PORT chooses another
# port) with its dates moved to this week, and starts the client. Quitting the client stops the
# stand-in.
set -eu
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: start kestrin from a desktop session (or set DISPLAY)." >&2
    exit 1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
build="$root/build/run"
port="${KESTRIN_DEMO_PORT:-8443}"
echo "Building kestrin and the demo stand-in in $build. The first build takes a while" \
    "(tens of minutes on two cores); later runs rebuild only what changed."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIN_TESTS=ON \
    -DKESTRIN_SERVICE_ORIGIN="https://127.0.0.1:$port" \
    -DKESTRIN_EXTRA_CA="$build/test-certs/ca.pem" >/dev/null
cmake --build "$build" -j "$(nproc)" --target kestrin kestrin-standin

# The stand-in says on its first line that it listens; it ends without a line when it cannot.
work=$(mktemp -d)
standin=
trap 'if [ -n "$standin" ]; then kill "$standin" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
mkfifo "$work/standin"
"$build/tests/kestrin-standin" --port "$port" >"$work/standin" &
standin=$!
exec 3<"$work/standin"
if ! IFS= read -r ready <&3; then
    status=0
    wait "$standin" || status=$?
    standin=
    if [ "$status" -eq 3 ]; then
        echo "The demo's port $port is taken: is the demo running already? Close it, or run" \
            "on another port: KESTRIN_DEMO_PORT=8444 sh scripts/run.sh" >&2
    else
        echo "The demo stand-in did not start (exit status $status)." >&2
    fi
    exit 1
fi
echo "$ready"
cat <&3 &

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # Without a desktop session bus, use a throw-away one with its own keyring.
    dbus-run-session -- sh "$root/scripts/with-keyring.sh" "$build/app/kestrin"
else
    "$build/app/kestrin"
fi
