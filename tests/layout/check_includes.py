#!/usr/bin/env python3
"""Holds the include arrows to the layout: each room includes only the rooms below it, and no header
includes itself back through others. Usage: check_includes.py SOURCE_ROOT"""
import pathlib
import re
import sys

# What each room may include, besides itself. A room is the longest prefix of a file's path listed here.
ALLOWED = {
    "forms": [],
    "platform": ["forms"],
    "controls/vistabutton": ["platform", "forms", "resources"],
    "controls/shadow": ["platform", "forms", "resources"],
    "controls/socialshare": ["platform", "forms", "resources"],
    "checksum/engine": [],
    "checksum/lists": ["checksum/engine"],
    "checksum/pool": ["checksum/engine", "checksum/lists"],
    "checksum/make": ["checksum/engine", "checksum/lists", "checksum/pool"],
    "signature": [],
    "resources": [],
    "app/rules": ["checksum", "platform", "forms"],
    "app/widgets": ["app/rules", "platform", "forms"],
    "app/support": ["app/rules", "app/widgets", "controls", "platform", "forms", "checksum/engine"],
    "app/lookups": ["checksum", "signature"],
    "app/mainwindow": ["app/Version.h", "app/support", "app/lookups", "app/rules", "app/widgets", "controls",
                       "platform", "forms", "checksum", "signature", "resources"],
    "app/listwindows": ["app/Version.h", "app/lookups", "app/rules", "platform", "forms", "checksum", "signature"],
    "app/products": ["app/support", "app/rules", "app/widgets", "controls", "platform", "forms"],
    "app": ["app", "controls", "platform", "forms", "checksum", "signature", "resources"],
    "packaging": ["checksum"],
    "bench": ["app", "controls", "platform", "forms", "checksum", "signature", "resources"],
}
ROOMS = sorted(ALLOWED, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def room_of(path):
    for room in ROOMS:
        if path == room or path.startswith(room + "/"):
            return room
    return None


def within(target, prefixes):
    return any(target == p or target.startswith(p + "/") for p in prefixes)


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    graph = {}
    for file in sorted(root.rglob("*")):
        rel = file.relative_to(root).as_posix()
        if file.suffix not in (".h", ".cpp") or rel.startswith(("tests/", "build")) or "/build" in rel:
            continue
        room = room_of(rel)
        if room is None:
            faults.append(f"{rel}: lies in no room of the layout")
            continue
        includes = INCLUDE.findall(file.read_text(encoding="utf-8", errors="replace"))
        graph[rel] = [i for i in includes if (root / i).exists()]
        for target in includes:
            if not (root / target).exists() and target != "app/Version.h":
                continue  # a header beside the file, or a generated one
            if within(target, [room]) or within(target, ALLOWED[room]):
                continue
            faults.append(f"{rel}: includes {target}, which {room}/ may not use")
    # A circle: a file that reaches itself through its includes.
    state = {}

    def visit(node, trail):
        state[node] = "open"
        for nxt in graph.get(node, []):
            if state.get(nxt) == "open":
                faults.append("circle: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = "done"

    for node in graph:
        if node not in state:
            visit(node, [node])
    for fault in faults:
        print(fault)
    print(f"{len(graph)} files read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
