#!/usr/bin/env python3
"""Checks the include map of src/ by folder and fails when a dependency points the wrong way.

Folders are nodes: platform/<facility> (core, display, render, ...), services, runtime, shell,
screens, browsers, and main (src/main.cpp). Layers, bottom first:

  0  platform/core
  1  the other platform facilities (in any order among themselves, but without a cycle)
  2  services, runtime
  3  shell
  4  screens, browsers, and the game screen (a screen module that lives in runtime/)
  5  main

Rules:
  - a file under src/platform/ includes nothing of the app (nor main);
  - an include never points to a higher layer, with one exception: a .cpp file of shell/ may
    include a layer-4 header, because the App owns the screen modules and builds them; no
    shell header may (they forward-declare the modules and know them through ScreenModule.h);
  - no two nodes depend on each other, directly or through others (checked on every include
    but the shell's composition includes above).

Usage: scripts/check-includes.py [--map]   (--map also prints every include between nodes)
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
APP = ("services", "runtime", "shell", "screens", "browsers")

# Screen modules kept in runtime/, where the app's layout puts the game screen; they sit on the
# screens' layer, above the shell, while the rest of runtime/ (the model) sits below it.
GAME_SCREEN = "runtime (game screen)"
GAME_SCREEN_FILES = {
    "runtime/ScreenSimulatorGame.h",
    "runtime/ScreenSimulatorGame.cpp",
    "runtime/GameManager.h",
    "runtime/GameManager.cpp",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def node_of(rel):
    """The node of a file path relative to src/, or None when it is not ours."""
    if rel in GAME_SCREEN_FILES:
        return GAME_SCREEN
    parts = rel.split("/")
    if len(parts) == 1:
        return "main" if rel == "main.cpp" else None
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    return parts[0] if parts[0] in APP else None


def layer_of(node):
    if node == "platform/core":
        return 0
    if node.startswith("platform/"):
        return 1
    return {
        "services": 2,
        "runtime": 2,
        "shell": 3,
        "screens": 4,
        "browsers": 4,
        GAME_SCREEN: 4,
        "main": 5,
    }[node]


def source_files():
    for dirpath, _, names in os.walk(ROOT):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                full = os.path.join(dirpath, name)
                yield os.path.relpath(full, ROOT).replace(os.sep, "/")


def includes(rel):
    """(line, path relative to src/) of each include of ours: from src/, else beside the file."""
    with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            for candidate in (m.group(1), os.path.join(os.path.dirname(rel), m.group(1))):
                full = os.path.normpath(os.path.join(ROOT, candidate))
                if os.path.isfile(full):
                    yield number, os.path.relpath(full, ROOT).replace(os.sep, "/")
                    break


def cycles(edges):
    """The strongly connected components of more than one node (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    nodes = sorted(set(edges) | {b for targets in edges.values() for b in targets})

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for v in nodes:
        if v not in index:
            visit(v)
    return found


def shortest_cycle(graph, component):
    """The shortest closed path inside the component, as its nodes, the first one repeated."""
    inside = set(component)
    best = None
    for start in component:
        previous, queue = {start: None}, [start]
        for v in queue:
            for w in sorted(graph.get(v, ())):
                if w == start:
                    path = [v]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    path = [start] + list(reversed(path))[1:] + [start]
                    if best is None or len(path) < len(best):
                        best = path
                    queue = []
                    break
                if w in inside and w not in previous:
                    previous[w] = v
                    queue.append(w)
    return best


def main():
    show_map = "--map" in sys.argv[1:]
    problems = []
    # (from node, to node) -> ["file:line includes target", ...]
    edges = defaultdict(list)
    composition = defaultdict(list)
    for rel in source_files():
        src = node_of(rel)
        if src is None:
            continue
        for number, target in includes(rel):
            dst = node_of(target)
            if dst is None or dst == src:
                continue
            where = f"src/{rel}:{number} includes {target}"
            if src.startswith("platform/") and not dst.startswith("platform/"):
                problems.append(f"platform code includes app code: {where}")
            if layer_of(dst) > layer_of(src):
                if src == "shell" and rel.endswith(".cpp") and layer_of(dst) == 4:
                    composition[(src, dst)].append(where)
                    continue
                problems.append(f"{src} (layer {layer_of(src)}) includes a higher layer: {where}")
            edges[(src, dst)].append(where)

    graph = defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    for component in cycles(graph):
        loop = shortest_cycle(graph, component)
        problems.append("cycle between " + ", ".join(component) + "; the shortest: " +
                        " -> ".join(loop))
        for a, b in zip(loop, loop[1:]):
            more = len(edges[(a, b)]) - 1
            problems.append(f"    {a} -> {b}: {edges[(a, b)][0]}" +
                            (f" (and {more} more)" if more else ""))

    if show_map:
        print("include map (from -> to: includes):")
        for (a, b), where in sorted(edges.items()):
            print(f"  {a} -> {b}: {len(where)}")
        for (a, b), where in sorted(composition.items()):
            print(f"  {a} -> {b}: {len(where)} (the shell's .cpp files building the modules)")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} problem line(s)", file=sys.stderr)
        return 1
    print("check-includes: no cycle, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
