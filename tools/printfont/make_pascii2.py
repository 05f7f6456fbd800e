#!/usr/bin/env python3
"""Builds the print font pascii2.txt from the dot drawings in glyphs.txt.

Usage: make_pascii2.py [--check] [OUTPUT]
The output (default: data/pascii2.txt of the repository) holds 274 glyphs of
7 x 12 dots, one glyph per line as 84 comma-separated values (1 a dot, 0 none),
and a last line with the spare value 0: 23017 values in all. With --check the
file is compared with what the drawings give, and the exit code says whether
it is up to date.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
COLS, ROWS, COUNT = 7, 12, 274


def read_drawings(path):
    chars, smalls, glyphs = {}, {}, {}
    kind = key = None
    rows = []

    def close():
        if kind is None:
            return
        target = {"char": chars, "small": smalls, "glyph": glyphs}[kind]
        if key in target:
            sys.exit("drawn twice: %s %s" % (kind, key))
        target[key] = rows

    with open(path, encoding="ascii") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#") and not set(line) <= {"#", "."}:
                continue
            word = line.split()
            if word[0] in ("char", "small", "glyph"):
                close()
                kind, key, rows = word[0], word[1], []
                if kind == "glyph":
                    key = int(key)
                continue
            if not set(line) <= {"#", "."}:
                sys.exit("not a drawing line: %r" % raw)
            rows.append(line)
    close()
    for c, r in chars.items():
        if len(r) != 7 or any(len(x) != 5 for x in r):
            sys.exit("char %s is not 5 x 7" % c)
    for c, r in smalls.items():
        if len(r) != 5 or any(len(x) != 3 for x in r):
            sys.exit("small %s is not 3 x 5" % c)
    for c, r in glyphs.items():
        if len(r) != ROWS or any(len(x) != COLS for x in r) or not 0 <= c < COUNT:
            sys.exit("glyph %s is not 7 x 12 or out of range" % c)
    return chars, smalls, glyphs


def blank():
    return [[0] * COLS for _ in range(ROWS)]


def put(grid, drawing, left, top):
    for r, row in enumerate(drawing):
        for c, ch in enumerate(row):
            if ch == "#":
                grid[top + r][left + c] = 1


def link_glyph(arms):
    g = blank()
    cx, cy = 3, 6
    if arms & 1:  # left
        for c in range(0, cx + 1):
            g[cy][c] = 1
    if arms & 4:  # right
        for c in range(cx, COLS):
            g[cy][c] = 1
    if arms & 2:  # up
        for r in range(0, cy + 1):
            g[r][cx] = 1
    if arms & 8:  # down
        for r in range(cy, ROWS):
            g[r][cx] = 1
    return g


def build(chars, smalls, glyphs):
    out = [blank() for _ in range(COUNT)]
    for c, drawing in chars.items():
        put(out[ord(c)], drawing, 1, 3)
    # Normally closed contacts: the letter with a bar over it.
    for code in range(ord("A"), ord("Z") + 1):
        g = blank()
        put(g, chars[chr(code)], 1, 3)
        for c in range(COLS):
            g[1][c] = 1
        out[code + 26] = g
    for arms in range(1, 16):
        out[128 + arms] = link_glyph(arms)
    # Element numbers 1..64: one small digit in the middle, or two side by side.
    for n in range(1, 65):
        g = blank()
        text = str(n)
        if len(text) == 1:
            put(g, smalls[text], 2, 4)
        else:
            put(g, smalls[text[0]], 0, 4)
            put(g, smalls[text[1]], 4, 4)
        out[209 + n] = g
    for code, drawing in glyphs.items():
        g = blank()
        put(g, drawing, 0, 0)
        out[code] = g
    return out


def render(glyphs):
    lines = [",".join(str(v) for row in g for v in row) for g in glyphs]
    lines.append("0")
    return "\r\n".join(lines) + "\r\n"


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    output = args[0] if args else os.path.join(ROOT, "data", "pascii2.txt")
    text = render(build(*read_drawings(os.path.join(HERE, "glyphs.txt"))))
    if check:
        try:
            with open(output, newline="", encoding="ascii") as f:
                same = f.read() == text
        except OSError:
            same = False
        print("%s is %s" % (output, "up to date" if same else "NOT up to date"))
        return 0 if same else 1
    with open(output, "w", newline="", encoding="ascii") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
