#!/usr/bin/env python3
"""Prints the include graph between the subsystems of src/ and checks its layering.

A subsystem is a folder directly under src/; its ui/ folder belongs to it. The
layers below list the subsystems bottom to top: a file may include its own
subsystem and those below it, never one above. The script prints every edge
with its count, the cycles (strongly connected groups), and each include that
breaks a rule, and exits 1 when there is one.

By default it looks at the whole tree, ui/ folders counted as their subsystem:
no cycle, no include from outside src/shell into shell/ (the main window is
the only place that knows every window), none from platform/ into another
subsystem, and none of a higher layer. --logic looks at the logic folders only.

    tools/include_graph.py [--src DIR] [--quiet] [--logic]
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# Bottom to top. A new subsystem folder must be placed here before it builds.
LAYERS = [
    "platform",
    "model",
    "commands",
    "check",
    "comm",
    "utilities",
    "runmode",
    "blocks",
    "softtext",
    "cellmenus",
    "editor",
    "printing",
    "transfer",
    "simulator",
    "shell",
]
# Folders of src/ that hold no code of a subsystem.
NOT_SUBSYSTEMS = {"resources"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def scan(src, logic_only=False):
    """(edges, where): edges[(a, b)] = count of includes from a into b."""
    edges = defaultdict(int)
    where = defaultdict(list)
    for dirpath, _dirs, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).split(os.sep)
            if len(rel) < 2 or rel[0] in NOT_SUBSYSTEMS:
                continue
            owner = rel[0]
            if logic_only and "ui" in rel[1:-1]:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1).split("/")
                    if len(target) < 2 or target[0] == owner:
                        continue
                    if not os.path.isdir(os.path.join(src, target[0])) or target[0] in NOT_SUBSYSTEMS:
                        continue
                    edges[(owner, target[0])] += 1
                    where[(owner, target[0])].append(f"{os.path.relpath(path, src)}:{number} -> {m.group(1)}")
    return edges, where


def cycles(nodes, edges):
    """Strongly connected groups of more than one subsystem (Tarjan)."""
    graph = defaultdict(list)
    for (a, b) in edges:
        graph[a].append(b)
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    parser.add_argument("--quiet", action="store_true", help="print only what breaks a rule")
    parser.add_argument("--logic", action="store_true", help="the logic folders only (files outside ui/ folders)")
    args = parser.parse_args()

    src = os.path.normpath(args.src)
    edges, where = scan(src, args.logic)
    present = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)) and d not in NOT_SUBSYSTEMS}
    rank = {name: i for i, name in enumerate(LAYERS)}
    problems = []

    for name in sorted(present - set(LAYERS)):
        problems.append(f"src/{name}/ has no place in the layer list of tools/include_graph.py")

    if not args.quiet:
        print("Include graph between subsystems (includes counted), bottom layer first:")
        for a in LAYERS:
            outs = [(b, n) for (x, b), n in sorted(edges.items(), key=lambda e: rank.get(e[0][1], 99)) if x == a]
            if a in present:
                print(f"  {a:10} -> " + (", ".join(f"{b} ({n})" for b, n in outs) if outs else "(nothing)"))

    for group in cycles(present, edges):
        problems.append("cycle: " + " <-> ".join(group))
    for (a, b), n in sorted(edges.items()):
        if a in rank and b in rank and rank[b] > rank[a]:
            if b == "shell":
                rule = "includes shell/ from outside src/shell"
            elif a == "platform":
                rule = "platform/ includes another subsystem"
            else:
                rule = f"{a} includes {b}, a higher layer"
            for w in where[(a, b)]:
                problems.append(f"{rule}: src/{w}")
    if problems:
        print(f"{len(problems)} layering problem(s):")
        for p in problems:
            print("  " + p)
        return 1
    if not args.quiet:
        print("No cycle; every include points down the layers.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
