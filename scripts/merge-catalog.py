#!/usr/bin/env python3
"""Resolves a merge conflict in resources/catalog.json: the union of both sides, one entry per
line, keys sorted. Run from the repository root during a conflicted merge."""
import json
import subprocess
import sys

PATH = "resources/catalog.json"


def side(stage):
    text = subprocess.run(["git", "show", f":{stage}:{PATH}"], capture_output=True, text=True, check=True).stdout
    return json.loads(text)


def write(catalog):
    lines = [json.dumps(key, ensure_ascii=False) + ": " + json.dumps(catalog[key], ensure_ascii=False)
             for key in sorted(catalog)]
    with open(PATH, "w", encoding="utf-8") as out:
        out.write("{\n" + ",\n".join(lines) + "\n}\n")


merged = side(2)
for key, value in side(3).items():
    if key in merged and merged[key] != value:
        print(f"both sides changed {key!r}: keeping ours", file=sys.stderr)
        continue
    merged[key] = value
write(merged)
