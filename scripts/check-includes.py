#!/usr/bin/env python3
"""Checks the include map of src/ by folder and fails when a dependency points the wrong way.

Every file belongs to the layer of its folder, and to nothing else: there is no exception for
a file. A file includes files of its own folder, of the other folders of its layer and of the
layers below it; never of a layer above. Folders of one layer (the platform's facilities) may
include each other, but no two folders may depend on each other, directly or through others.
A file under src/ in no folder of a layer is a fault too.

Usage: scripts/check-includes.py [--map]   (--map also prints the layers and the number of
includes between every two folders)
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")

# The layers, bottom first, each with its folders under src/ ("*" stands for any one folder,
# "." for src/ itself, which holds only main.cpp). A folder's sub-folders belong to it
# (platform/input/sdl is platform/input).
LAYERS = [
    ("platform core", ["platform/core"]),
    ("platform", ["platform/*"]),
    ("services", ["services"]),
    ("shell", ["shell"]),
    ("screens", ["screens"]),
    ("runtime model", ["runtime/model"]),
    ("runtime play", ["runtime/play"]),
    ("browsers", ["browsers"]),
    # The program's composition: builds the app from its parts, the headless driver, main.
    ("composition", ["app", "."]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def folder_of(rel):
    """The folder of a file of src/ that the layers name, with its layer's index, or None."""
    segments = rel.split("/")[:-1]
    best = None
    for index, (_, patterns) in enumerate(LAYERS):
        for pattern in patterns:
            if pattern == ".":
                if not segments:
                    return "main", index
                continue
            want = pattern.split("/")
            if len(segments) < len(want):
                continue
            if all(w in ("*", s) for w, s in zip(want, segments)):
                exact = "*" not in want
                # An exact folder is preferred to a "*" of the same depth (platform/core).
                rank = (len(want), exact)
                if best is None or rank > best[0]:
                    best = (rank, "/".join(segments[: len(want)]), index)
    return (best[1], best[2]) if best else None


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
    # (from folder, to folder) -> ["file:line includes target", ...]
    edges = defaultdict(list)
    files = list(source_files())
    where_of = {rel: folder_of(rel) for rel in files}
    for rel in files:
        if where_of[rel] is None:
            problems.append(f"src/{rel} lies in no folder of a layer")
    for rel in files:
        if where_of[rel] is None:
            continue
        src, src_layer = where_of[rel]
        for number, target in includes(rel):
            if where_of.get(target) is None:
                continue
            dst, dst_layer = where_of[target]
            if dst == src:
                continue
            where = f"src/{rel}:{number} includes {target}"
            if dst_layer > src_layer:
                problems.append(f"{src} ({LAYERS[src_layer][0]}) includes the higher layer "
                                f"{LAYERS[dst_layer][0]}: {where}")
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
        print("layers, bottom first:")
        for name, patterns in LAYERS:
            print(f"  {name}: " + ", ".join(p if p != "." else "main.cpp" for p in patterns))
        print("include map (from -> to: includes):")
        for (a, b), where in sorted(edges.items()):
            print(f"  {a} -> {b}: {len(where)}")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} problem line(s)", file=sys.stderr)
        return 1
    print("check-includes: no cycle, every include points down or within its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
