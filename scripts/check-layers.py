#!/usr/bin/python3
"""Checks the shape of src/: no include cycle between files, none between
folders (production files: tests and fuzz targets may reach across), and
HACKING.md names every folder. Prints what is wrong and exits 1."""
import collections
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SRC = os.path.join(ROOT, "src")


def read_includes():
    includes = {}
    for folder, _, names in os.walk(SRC):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    includes[os.path.relpath(path, SRC)] = re.findall(r'#include "([^"]+)"', f.read())
    return includes


def is_production(path):
    return not path.startswith("fuzz/") and "test" not in os.path.basename(path)


def find_cycle(graph):
    state = {}

    def visit(node, trail):
        state[node] = 1
        trail.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail)
                if found:
                    return found
        trail.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    includes = read_includes()
    files = {p: {i for i in inc if i in includes} for p, inc in includes.items()}
    folders = collections.defaultdict(set)
    for path, inc in files.items():
        if is_production(path):
            here = path.split("/")[0]
            folders[here] |= {i.split("/")[0] for i in inc} - {here}
    problems = []
    for what, graph in (("file", files), ("folder", folders)):
        cycle = find_cycle(graph)
        if cycle:
            problems.append(f"{what} include cycle: " + " -> ".join(cycle))
    with open(os.path.join(ROOT, "HACKING.md"), encoding="utf-8") as f:
        hacking = f.read()
    for name in sorted(os.listdir(SRC)):
        if os.path.isdir(os.path.join(SRC, name)) and f"`{name}/`" not in hacking:
            problems.append(f"HACKING.md does not name src/{name}/")
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(files)} files, {len(folders)} folders: no include cycle; HACKING.md names every folder")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
