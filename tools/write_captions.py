#!/usr/bin/env python3
"""Writes the caption tables from tools/captions.tsv.

Usage: tools/write_captions.py

tools/captions.tsv holds one caption a line: English<TAB>Portuguese<TAB>Polish<TAB>Spanish
(backslash escapes for backslash, tab, CR and LF; '#' lines are comments). The
output is src/resources/strings/captions_<lang>.txt, "English<TAB>text" lines
in the same escapes, sorted, for the texts windows carry outside the numbered
string table.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "src", "resources", "strings")
LANGS = ["pt", "pl", "es"]


def main():
    rows = {}
    with open(os.path.join(HERE, "captions.tsv"), encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 4 or not all(cols):
                sys.exit("captions.tsv:%d: needs English and three translations" % n)
            if cols[0] in rows and rows[cols[0]] != cols[1:]:
                sys.exit("captions.tsv:%d: %r translated twice" % (n, cols[0]))
            rows[cols[0]] = cols[1:]
    for i, lang in enumerate(LANGS):
        with open(os.path.join(OUT, "captions_%s.txt" % lang), "w", encoding="utf-8", newline="\n") as f:
            f.write("# Captions outside the numbered table, %s: English<TAB>text (\\\\ \\t \\r \\n escaped).\n" % lang)
            f.write("# Written by tools/write_captions.py from tools/captions.tsv.\n")
            for key in sorted(rows):
                f.write("%s\t%s\n" % (key, rows[key][i]))


if __name__ == "__main__":
    main()
