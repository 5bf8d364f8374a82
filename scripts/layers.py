#!/usr/bin/env python3
"""Draws the house from its #include lines and prints its circles and upward arrows.

A room is a folder of src/, or, where a folder holds both model units and windows,
its model side and its window side ("calendar:model", "calendar:win"): a unit is on
the side of the library its .cpp is built into (zelta_windows = window side), a
header without a .cpp on its folder's window side when it has one. An arrow runs
from a room to every other room one of its files includes. FLOORS is the order of
the house from the ground up; an arrow to a room further up is an upward arrow.

    scripts/layers.py [--src DIR] [--folders] [-v]     exit status 1 when a circle or an unknown room is found
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# From the ground up. Rooms on one line share a floor (no arrow between them counts
# as upward, but a circle still shows).
FLOORS = [
    ["toolkit/core"],
    ["toolkit/ui"],
    ["art"],
    ["dates"],
    ["data"],
    ["calendar:model", "todo:model", "address:model", "puzzle:model"],
    ["scheduler:model"],
    ["storage"],
    ["interchange:model"],
    ["sync:model"],
    ["views:model"],          # the old home of the window registry
    ["windows:model"],
    ["windows:win"],
    ["main"],
    ["scheduler:win"],
    ["todo:win", "address:win", "puzzle:win"],
    ["views:win", "views"],     # views: window units only, once the registry left
    ["print"],
    ["calendar:win", "interchange:win", "sync:win"],
    ["app"],
]

FOLDERS_ONLY = False  # --folders: one room per folder, only circles reported
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CMAKE_BLOCK = re.compile(r'(?:target_sources|add_library)\s*\(\s*(\w+)([^)]*)\)', re.S)


def folder_of(rel):
    parts = rel.split("/")
    return "/".join(parts[:2]) if parts[0] == "toolkit" else parts[0]


def sides(src):
    """Maps every unit (path without extension) to 'model' or 'win'; and the folders with both."""
    side = {}
    folders = defaultdict(set)
    for root, _, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        folder = os.path.relpath(root, src)
        text = open(os.path.join(root, "CMakeLists.txt")).read()
        default = None
        for target, body in CMAKE_BLOCK.findall(text):
            kind = "win" if target == "zelta_windows" else "model"
            cpps = re.findall(r'([\w/${}.]+\.cpp)', body)
            if "data_sources" in body or not cpps:
                default = default or kind
            for c in cpps:
                unit = os.path.join(folder, os.path.basename(c)[:-4])
                side[unit] = kind
                folders[folder].add(kind)
        if default:
            for f in files:
                if f.endswith(".cpp"):
                    side.setdefault(os.path.join(folder, f[:-4]), default)
                    folders[folder].add(default)
    mixed = {f for f, k in folders.items() if len(k) > 1}
    return side, mixed


def room_of(rel, side, mixed):
    folder = folder_of(rel)
    if FOLDERS_ONLY or folder not in mixed:
        return folder
    unit = os.path.splitext(rel)[0]
    return folder + ":" + side.get(unit, "win")


def graph(src):
    side, mixed = sides(src)
    arrows = defaultdict(list)  # (from, to) -> [file: include]
    rooms = set()
    for root, _, files in os.walk(src):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(root, f), src)
            here = room_of(rel, side, mixed)
            rooms.add(here)
            for inc in INCLUDE.findall(open(os.path.join(root, f), errors="replace").read()):
                if "/" not in inc or not os.path.exists(os.path.join(src, inc)):
                    continue
                there = room_of(inc, side, mixed)
                if there != here:
                    arrows[(here, there)].append(f"{rel}: {inc}")
    return rooms, arrows


def circles(rooms, arrows):
    """Strongly connected groups of more than one room (Tarjan)."""
    succ = defaultdict(list)
    for a, b in arrows:
        succ[a].append(b)
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in succ[v]:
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

    for v in sorted(rooms):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    ap.add_argument("--folders", action="store_true", help="one room per folder; report its circles only")
    ap.add_argument("-v", action="store_true", help="name the includes behind each upward arrow and circle")
    args = ap.parse_args()
    global FOLDERS_ONLY
    FOLDERS_ONLY = args.folders
    rooms, arrows = graph(os.path.normpath(args.src))
    floor = {r: i for i, line in enumerate(FLOORS) for r in line}
    unknown = [] if FOLDERS_ONLY else sorted(r for r in rooms if r not in floor)
    used_floors = sorted({floor[r] for r in rooms if r in floor})
    up = [] if FOLDERS_ONLY else sorted((a, b) for a, b in arrows if a in floor and b in floor and floor[b] > floor[a])
    groups = circles(rooms, arrows)

    print(f"rooms: {len(rooms)} on {len(used_floors)} floors, arrows: {len(arrows)}")
    for a, b in up:
        print(f"upward: {a} -> {b}")
        if args.v:
            for why in arrows[(a, b)]:
                print(f"    {why}")
    for g in groups:
        print("circle: " + " <-> ".join(g))
        if args.v:
            for (a, b), why in sorted(arrows.items()):
                if a in g and b in g:
                    for w in why:
                        print(f"    {w}")
    for r in unknown:
        print(f"unknown room (not in FLOORS): {r}")
    print(f"upward arrows: {len(up)}, circles: {len(groups)}")
    return 1 if groups or unknown else 0


if __name__ == "__main__":
    sys.exit(main())
