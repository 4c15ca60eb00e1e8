#!/bin/sh
# Measures the build of scripts/test.sh on two cores (taskset -c 0,1): clean with an empty
# compiler cache, again in the same clone after removing build/ (cached), and in a second clone
# at another path (cached). Prints each wall time with the cache's hit rate, and whether the
# compile commands of the two clones differ in anything but their paths. Run it on a quiet
# machine; it takes a while. It removes build/ in this clone, and uses a compiler cache of its
# own (the user's cache is left alone).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export CCACHE_DIR="$scratch/ccache"
second="$scratch/second/kestrin"
git clone --quiet "$root" "$second"
git -C "$second" checkout --quiet "$(git -C "$root" rev-parse HEAD)"
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "Note: uncommitted changes in $root are not in the second clone." >&2
fi

results=""
measure() { # name, clone
    rm -rf "$2/build"
    ccache --zero-stats >/dev/null
    start=$(date +%s)
    taskset -c 0,1 env KESTRIN_BUILD_ONLY=1 sh "$2/scripts/test.sh" >"$scratch/$1.log" 2>&1 ||
        { tail -n 30 "$scratch/$1.log"; exit 1; }
    seconds=$(($(date +%s) - start))
    hits=$(ccache --print-stats | awk -F'\t' '
        $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hit += $2 }
        $1 == "cache_miss" { miss += $2 }
        END { if (hit + miss > 0) printf "%d of %d compiles from the cache (%.1f %%)", hit, hit + miss, 100 * hit / (hit + miss); else print "no compiles" }')
    line=$(printf '%-34s %3dm%02ds  %s' "$1" $((seconds / 60)) $((seconds % 60)) "$hits")
    echo "$line"
    results="$results
$line"
}

echo "Building scripts/test.sh's trees under taskset -c 0,1 ($(nproc --all) cores here)…"
measure "clean, empty cache" "$root"
measure "cached, same clone" "$root"
measure "cached, second clone elsewhere" "$second"

# The compile commands of the two clones, each clone's path replaced by one name.
for tree in build/test build/fuzz; do
    sed "s|$root|ROOT|g" "$root/$tree/compile_commands.json" >"$scratch/first.json"
    sed "s|$second|ROOT|g" "$second/$tree/compile_commands.json" >"$scratch/second.json"
    if cmp -s "$scratch/first.json" "$scratch/second.json"; then
        results="$results
$tree: the compile commands of both clones are the same but for the clone's path"
    else
        results="$results
$tree: the compile commands differ beyond the clone's path:
$(diff "$scratch/first.json" "$scratch/second.json" | head -n 20)"
    fi
done
echo "== Build of scripts/test.sh on two cores:$results"
