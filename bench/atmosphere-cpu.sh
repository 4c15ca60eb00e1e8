#!/bin/sh
# Measures the CPU that a default-sized window with the ambient background and glass panels
# costs: once with the lights drifting and once with them standing still (Reduce Motion), each
# over 30 seconds under Xvfb, from the process's own utime + stime in /proc/<pid>/stat.
# Usage: sh bench/atmosphere-cpu.sh [seconds]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIN_TESTS=OFF \
    -DKESTRIN_BENCH=ON >/dev/null
cmake --build "$build" -j 4 --target atmosphere-bench >/dev/null
program="$build/bench/atmosphere-bench"

display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT INT TERM
sleep 1

ticks=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {
    label=$1
    shift
    warmup=3
    env "$@" DISPLAY="$display" QT_QPA_PLATFORM=xcb "$program" $((seconds + warmup + 1)) \
        >"$build/bench-$label.out" 2>/dev/null &
    pid=$!
    sleep "$warmup"
    before=$(cpu_of "$pid")
    sleep "$seconds"
    after=$(cpu_of "$pid")
    wait "$pid" || true
    awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$seconds" -v l="$label" \
        -v info="$(cat "$build/bench-$label.out")" 'BEGIN {
            printf "%-8s %.2f%% of one core over %d s (%.2f s CPU)  %s\n",
                   l, 100 * (a - b) / t / s, s, (a - b) / t, info }'
}

measure drifting KESTRIN_REDUCE_MOTION=0 KESTRIN_REDUCE_TRANSPARENCY=0
measure still KESTRIN_REDUCE_MOTION=1 KESTRIN_REDUCE_TRANSPARENCY=0
