#!/bin/sh
# Compares two renders of the screen gallery picture by picture and names each picture that
# differs or is missing from one of them; fails when there is one.
#
#   scripts/gallery-compare.sh FOLDER-A FOLDER-B
#   scripts/gallery-compare.sh --render GALLERY-PROGRAM [PATTERN...]
#
# The second form renders the gallery twice into fresh folders first (with the given name
# patterns only), to find what is not the same from one run to the next. Run it from a test
# build's environment (scripts/test-environment.sh).
set -eu

if [ "${1:-}" = "--render" ]; then
    [ $# -ge 2 ] || { echo "usage: $0 --render GALLERY-PROGRAM [PATTERN...]" >&2; exit 2; }
    gallery=$2
    shift 2
    work=$(mktemp -d)
    for run in first second; do
        "$gallery" --out "$work/$run" "$@" >"$work/$run.log" 2>&1 ||
            { echo "the gallery failed, see $work/$run.log" >&2; exit 2; }
    done
    exec "$0" "$work/first" "$work/second"
fi

[ $# -eq 2 ] || { echo "usage: $0 FOLDER-A FOLDER-B" >&2; exit 2; }
a=$1
b=$2
differing=0
same=0
for picture in "$a"/*.png "$b"/*.png; do
    [ -e "$picture" ] || continue
    name=$(basename "$picture")
    case " ${seen:-} " in *" $name "*) continue ;; esac
    seen="${seen:-} $name"
    if [ ! -e "$a/$name" ] || [ ! -e "$b/$name" ]; then
        echo "only in one: $name"
        differing=$((differing + 1))
    elif cmp -s "$a/$name" "$b/$name"; then
        same=$((same + 1))
    else
        echo "differs: $name"
        differing=$((differing + 1))
    fi
done
echo "$same the same, $differing differing"
[ "$differing" -eq 0 ]
