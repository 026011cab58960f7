#!/usr/bin/env python3
"""Checks the include structure of the source tree.

Two rules, both from the design:
  * layers: a top folder includes only itself and lower layers
    (host < core < sim < platform < dsp < measure < services < project < gui
    < modules < app; sim/ holds the simulated peers, which the tests of the
    layers above start). bench/ and testsupport/ stand outside the order: they
    may include anything, and every folder's tests may include testsupport/.
  * no cycles: inside each top folder, the includes between its subfolders
    (the first path component below the top folder; files directly in the
    top folder are the node ".") form no loop. Test code (*_test.cpp, test
    helper headers, testing/ folders) may exercise a subfolder together with
    a higher one, so it is left out of this rule unless --with-tests is given
    (test.sh runs both: a test sits in the folder of the highest thing it
    drives).
  * no file includes itself round a loop: two files never include each
    other, directly or through others, anywhere in the tree (test code too).
  * module screens on top: in modules/, a module's screen folder
    (<module>_screen/, and analysis/, bumptest/, stethoscope/) is included
    by no other folder of modules/, save the
    test code of another screen folder (a test of what several screens do);
    app/ and bench/ may include it.

Prints the include graph between subfolders and exits 1 on any violation,
printing the loop (with one include line for each step) or the offending
include. Usage:
    scripts/check_include_cycles.py [--quiet] [--with-tests] [source root]
"""

import os
import re
import sys

# Lowest first. A folder may include the folders at or below its own place.
LAYERS = ["host", "core", "sim", "platform", "dsp", "measure", "services", "project", "gui", "modules", "app"]
# Folders outside the order: they may include every layer.
FREE = ["testsupport", "bench"]
# The shared test support, which every folder's tests may include.
TEST_SUPPORT = "testsupport"
# The simulated peers: only test code of the layers above may include them.
SIMULATED_PEERS = "sim"
# The top folder whose "<module>_screen" subfolders hold one module's screens.
MODULES = "modules"
SCREEN_FOLDER_SUFFIX = "_screen"
# The older screen folders, named after their module alone (their engines are in measure/).
SCREEN_FOLDERS = ("analysis", "bumptest", "stethoscope")


def is_screen_folder(sub):
    return sub.endswith(SCREEN_FOLDER_SUFFIX) or sub in SCREEN_FOLDERS

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc", ".def")
TEST_SUFFIXES = ("_test.cpp", "_test.h", "_test_util.h", "_testing.h")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def source_files(root, top):
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def includes_of(root, rel_path):
    """(line number, included path) for each include naming a file of the tree."""
    result = []
    with open(os.path.join(root, rel_path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE_RE.match(line)
            if not m:
                continue
            target = m.group(1)
            # Includes are written from the source root; a bare name next to
            # the including file is resolved from its folder.
            if not os.path.isfile(os.path.join(root, target)):
                local = os.path.normpath(os.path.join(os.path.dirname(rel_path), target))
                if os.path.isfile(os.path.join(root, local)):
                    target = local
                else:
                    continue  # a system or library header
            result.append((number, target.replace(os.sep, "/")))
    return result


def is_test_code(rel_path):
    path = rel_path.replace(os.sep, "/")
    return path.endswith(TEST_SUFFIXES) or "/testing/" in path or "/testdata/" in path


def node_of(rel_path):
    """(top folder, subfolder) of a path; "." for files directly in the top folder."""
    parts = rel_path.replace(os.sep, "/").split("/")
    return parts[0], (parts[1] if len(parts) > 2 else ".")


def find_cycles(edges):
    """Strongly connected components with more than one node (Tarjan)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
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
                components.append(sorted(component))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return components


def loop_in(component, edges):
    """One concrete loop through the first node of a strongly connected component."""
    members = set(component)
    start = component[0]
    # Breadth-first from start back to start, inside the component.
    previous = {}
    frontier = [start]
    while frontier:
        following = []
        for v in frontier:
            for w in sorted(edges.get(v, ())):
                if w not in members:
                    continue
                if w == start:
                    path = [v]
                    while path[-1] != start:
                        path.append(previous[path[-1]])
                    path.reverse()
                    return path + [start]
                if w not in previous:
                    previous[w] = v
                    following.append(w)
        frontier = following
    return [start]


def main(argv):
    quiet = "--quiet" in argv
    with_tests = "--with-tests" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    tops = [t for t in LAYERS + FREE if os.path.isdir(os.path.join(root, t))]
    rank = {t: i for i, t in enumerate(LAYERS)}

    failures = []
    # top folder -> {from subfolder: {to subfolder: ["file:line includes path", ...]}}
    graphs = {t: {} for t in tops}
    # file -> {included file: ["file:line includes path"]}, every file of the tree
    file_edges = {}

    for top in tops:
        for rel_path in source_files(root, top):
            _, sub = node_of(rel_path)
            graphs[top].setdefault(sub, {})
            for number, target in includes_of(root, rel_path):
                target_top, target_sub = node_of(target)
                where = f"{rel_path}:{number} includes {target}"
                file_edges.setdefault(rel_path, {}).setdefault(target, []).append(where)
                if target_top != top:
                    if target_top == TEST_SUPPORT:
                        continue
                    if top in rank and (target_top not in rank or rank[target_top] > rank[top]):
                        failures.append(f"layer: {where} ({top}/ may not include {target_top}/)")
                    elif target_top == SIMULATED_PEERS and top in rank and not is_test_code(rel_path):
                        failures.append(f"layer: {where} (only tests may include {target_top}/)")
                    continue
                if (top == MODULES and target_sub != sub and is_screen_folder(target_sub)
                        and not (is_screen_folder(sub) and is_test_code(rel_path))):
                    failures.append(f"screens: {where} (only app/, bench/ and tests of other screen folders"
                                    f" include {MODULES}/{target_sub}/)")
                if is_test_code(rel_path) and not with_tests:
                    continue
                if target_sub != sub:
                    graphs[top][sub].setdefault(target_sub, []).append(where)

    for top in tops:
        edges = graphs[top]
        if not quiet:
            print(f"{top}/")
            for sub in sorted(edges):
                for target in sorted(edges[sub]):
                    n = len(edges[sub][target])
                    print(f"  {sub} -> {target} ({n} include{'' if n == 1 else 's'})")
        for component in find_cycles(edges):
            loop = loop_in(component, edges)
            lines = [f"cycle in {top}/: " + " -> ".join(loop)]
            if len(component) > len(loop) - 1:
                lines.append(f"    (the loops join: {', '.join(component)})")
            for a, b in zip(loop, loop[1:]):
                lines.append(f"    {edges[a][b][0]}")
            failures.append("\n".join(lines))

    for component in find_cycles(file_edges):
        loop = loop_in(component, file_edges)
        lines = ["files include each other: " + " -> ".join(loop)]
        for a, b in zip(loop, loop[1:]):
            lines.append(f"    {file_edges[a][b][0]}")
        failures.append("\n".join(lines))

    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"include check: {len(failures)} problem(s)", file=sys.stderr)
        return 1
    print("include check: no cycle, no include of a higher layer, no files that include each other,"
          " no include of a module's screen folder from below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
