#!/bin/sh
# Runs a command inside the current D-Bus session with a private, unlocked gnome-keyring.
# Start it under dbus-run-session so that nothing touches the user's own session or keyring.
# The keyring and the scratch folder go when the command ends, however this script ends (a
# signal, SIGKILL included): a guard waits for the end of a pipe that only this script holds.
set -eu
scratch=$(mktemp -d)
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The guard reads process ids, one a line, until the pipe ends; then it ends those processes,
# waits for them and removes the scratch folder. Signals of the terminal leave it to finish.
mkfifo "$scratch/guard"
# shellcheck disable=SC2016
sh -c '
    trap "" INT HUP TERM
    pids=
    while read -r pid; do pids="$pids $pid"; done
    if [ -n "$pids" ]; then
        kill -TERM $pids 2>/dev/null || true
        tries=0
        while [ $tries -lt 100 ]; do
            alive=
            for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive="$alive $pid"; done
            [ -z "$alive" ] && break
            tries=$((tries + 1))
            sleep 0.05
        done
        [ -n "$alive" ] && kill -KILL $alive 2>/dev/null
    fi
    rm -rf "$1"
' kestrin-keyring-guard "$scratch" <"$scratch/guard" >/dev/null 2>&1 &
guard=$!
exec 3>"$scratch/guard"
trap 'exec 3>&-; wait "$guard" || true' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The keyring's password only guards this throw-away test keyring.
printf '%s' "kestrin-test-keyring" |
    gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 3>&- &
echo "$!" >&3
# Ready once the Secret Service name is owned on the bus (generous: a loaded machine is slow).
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ $tries -ge 2400 ]; then
        echo "with-keyring.sh: the test keyring did not start" >&2
        exit 1
    fi
    sleep 0.05
done

"$@" 3>&-
