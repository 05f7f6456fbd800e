#!/usr/bin/env python3
"""Checks tools/include_graph.py on small trees: each rule fails on its own
include."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_graph.py")


def run(files, *args):
    """(exit code, problem lines) of the script on a tree of {path: included paths}."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, includes in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.writelines(f'#include "{i}"\n' for i in includes)
        out = subprocess.run([sys.executable, SCRIPT, "--src", src, "--quiet", *args],
                             capture_output=True, text=True, check=False)
        return out.returncode, [l.strip() for l in out.stdout.splitlines()[1:]]


# A tree that keeps every rule: each case adds one include to it.
CLEAN = {
    "platform/Base.h": [],
    "model/Data.h": ["platform/Base.h"],
    "blocks/Dialog.h": ["model/Data.h"],
    "blocks/ui/Dialog.cpp": ["blocks/Dialog.h", "model/Data.h"],
    "editor/ui/Ladder.cpp": ["blocks/Dialog.h"],
    "shell/ui/Main.cpp": ["editor/ui/Ladder.h", "blocks/ui/Dialog.h"],
}


def with_include(path, target):
    files = {k: list(v) for k, v in CLEAN.items()}
    files.setdefault(path, []).append(target)
    return files


class IncludeGraphRules(unittest.TestCase):
    def test_clean_tree_passes_both_modes(self):
        self.assertEqual(run(CLEAN), (0, []))
        self.assertEqual(run(CLEAN, "--logic"), (0, []))

    def test_each_rule_names_the_include(self):
        cases = [
            ("platform/Base.cpp", "model/Data.h",
             ["platform/ includes another subsystem: src/platform/Base.cpp:1 -> model/Data.h",
              "cycle: model <-> platform"]),
            ("editor/ui/Find.cpp", "shell/ui/Main.h",
             ["includes shell/ from outside src/shell: src/editor/ui/Find.cpp:1 -> shell/ui/Main.h",
              "cycle: editor <-> shell"]),
            ("blocks/ui/Dialog.cpp", "editor/ui/Pictures.h",
             ["blocks includes editor, a higher layer: src/blocks/ui/Dialog.cpp:3 -> editor/ui/Pictures.h",
              "cycle: blocks <-> editor"]),
        ]
        for path, target, problems in cases:
            with self.subTest(path=path, target=target):
                code, lines = run(with_include(path, target))
                self.assertEqual(code, 1)
                self.assertEqual(sorted(lines), sorted(problems))

    def test_logic_mode_leaves_out_windows(self):
        self.assertEqual(run(with_include("blocks/ui/Dialog.cpp", "editor/ui/Pictures.h"), "--logic"), (0, []))


if __name__ == "__main__":
    unittest.main()
