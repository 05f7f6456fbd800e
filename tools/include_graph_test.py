#!/usr/bin/env python3
"""Checks tools/include_graph.py on small trees: each rule fails on its own
include, the allow-list leaves out what it names and no more."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_graph.py")


def run(files, *args, allow=None):
    """(exit code, problem lines) of the script on a tree of {path: included paths}."""
    with tempfile.TemporaryDirectory() as root:
        src = os.path.join(root, "src")
        for path, includes in files.items():
            full = os.path.join(src, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.writelines(f'#include "{i}"\n' for i in includes)
        extra = list(args)
        if allow is not None:
            allow_path = os.path.join(root, "allow.txt")
            with open(allow_path, "w") as f:
                f.write("# known\n" + "".join(line + "\n" for line in allow))
            extra += ["--allow", allow_path]
        out = subprocess.run([sys.executable, SCRIPT, "--src", src, "--quiet", *extra],
                             capture_output=True, text=True, check=False)
        lines = [l.strip() for l in out.stdout.splitlines()[1:]]
        return out.returncode, [l.replace(allow_path, "ALLOW") if allow is not None else l for l in lines]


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

    def test_allow_list_leaves_out_only_its_entries(self):
        files = with_include("editor/ui/Find.cpp", "shell/ui/Main.h")
        files["blocks/ui/Dialog.cpp"].append("editor/ui/Pictures.h")
        code, lines = run(files, allow=["src/editor/ui/Find.cpp -> shell/ui/Main.h"])
        self.assertEqual((code, lines), (1, [
            "cycle: blocks <-> editor",
            "blocks includes editor, a higher layer: src/blocks/ui/Dialog.cpp:3 -> editor/ui/Pictures.h"]))
        self.assertEqual(run(files, allow=["src/editor/ui/Find.cpp -> shell/ui/Main.h",
                                           "src/blocks/ui/Dialog.cpp -> editor/ui/Pictures.h"]), (0, []))

    def test_stale_allow_entry_fails(self):
        self.assertEqual(run(CLEAN, allow=["src/editor/ui/Find.cpp -> shell/ui/Main.h"]), (1, [
            "ALLOW:2: no such include any more, remove the entry: src/editor/ui/Find.cpp -> shell/ui/Main.h"]))


if __name__ == "__main__":
    unittest.main()
