#!/usr/bin/env python3
"""Writes the program-file fixtures of this folder.

They are made by hand from the reader's rules, independently of the program's
own writer, so a misunderstanding in the writer cannot hide one in the reader.
Run it from this folder; the files are committed.
"""

CRLF = b"\r\n"


def num(values):
    return "".join((" " if v >= 0 else "-") + str(abs(v)) + " " for v in values).encode("cp1252")


def text(s):
    return s.encode("cp1252")


def empty_grid():
    return [[128] * 12 for _ in range(250)]


def sample_grid():
    g = empty_grid()
    g[0] = [73, 210, 133, 133, 133, 133, 133, 133, 133, 148, 81, 210]        # I1 -> Q1
    g[1] = [84, 211, 133, 80, 210, 133, 146, 212, 133, 67, 67, 210]          # T2, P1, TS3 -> count C1
    g[2] = [77, 49, 128, 128, 128, 128, 128, 128, 128, 148, 77, 273]         # M1 (older number code) -> M64
    return g


def write(name, lines):
    with open(name, "wb") as f:
        for line in lines:
            f.write(line + CRLF)
    print(name, len(lines), "lines")


def common_tail(m_comments, with_p, with_h):
    """Comment and title sections; returns the lines."""
    out = []
    out += [text("Start, button")] + [b""] * 7            # I
    out += [b""] * 8 * 3                                  # J K L
    out += [text("Pump")] + [b""] * 3                     # Q
    out += [b""] * 4 * 3                                  # U V W
    m = [b""] * m_comments
    m[0] = text("Relay one")
    m[-1] = text("M%d last" % m_comments)
    out += m                                              # M
    out += [text("Delay")] + [b""] * 15                   # T
    out += [text("Pieces")] + [b""] * 15                  # C
    out += [text("Level")] + [b""] * 11                   # A
    if with_p:
        out += [text("Compare")] + [b""] * 15             # P
    if with_h:
        out += [text("Motor hours")] + [b""] * 3          # H
    out += [b""] * 2 + [text("Night")] + [b""] * 13       # time switches
    out += [text("Key")] + [b""] * 3                      # Z
    out += [text("Alarm text")] + [b""] * 15              # X
    lc = [b""] * 250
    lc[0] = text("first") + b"\xff" + text("second")
    lc[249] = text("caf\xe9")
    out += lc
    out += [text("Plant"), text("Ann"), text("2"), text("Bo"), text("01/02/2003"), text("7"), b"", b"", text("x")]
    return out


def soft_texts():
    rows = []
    for i in range(16):
        b = [0] * 36
        if i == 0:
            b[:5] = list(b"HELLO")
        rows.append(num(b))
    return rows


def gen1_long():
    lines = [text("VERSION-1.1.4 : 1.1.4"), num([3, 1, 0, 1]), text("Old Title.jw6"), text("C:\\Plant\\Old.jw6")]
    lines += [num(r) for r in sample_grid()]
    ts = [[0] * 7 for _ in range(16)]
    ts[2] = [1, 3, 5, 8, 30, 17, 45]
    lines += [num(r) for r in ts]
    timers = [[0] * 11 for _ in range(16)]
    timers[0] = [1, 0, 3, 0, 1, 2, 3, 0, 0, 0, 0]
    timers[1] = [1, 0x12, 4, 0, 0, 5, 0, 0, 0, 9, 9]
    timers[2] = [0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0]
    lines += [num(r) for r in timers]
    counters = [[0] * 6 for _ in range(16)]
    counters[0] = [1, 0, 1, 2, 3, 4]
    lines += [num(r) for r in counters]
    analogs = [[0, 0, 0, 128, 0] for _ in range(12)]
    analogs[0] = [1, 1, 44, 130, 2]
    lines += [num(r) for r in analogs]
    cmp = [[128, 0, 0, 0, 0, 0, 0] for _ in range(16)]
    cmp[0] = [0x31, 0, 0, 1, 2, 3, 0x62]
    lines += [num(r) for r in cmp]
    lines += soft_texts()
    lines += common_tail(64, True, False)
    assert len(lines) == 813
    write("gen1_long.jw6", lines)


def oldest_long():
    lines = [num([2, 0, 1, 0]), text("Ancient.tw6"), text("C:\\Plant\\Ancient.tw6")]
    lines += [num(r) for r in sample_grid()]
    lines += [num([0] * 7) for _ in range(16)]
    timers = [[0] * 11 for _ in range(16)]
    timers[1] = [1, 0, 4, 0, 0, 5, 0, 0, 0, 0, 0]
    lines += [num(r) for r in timers]
    counters = [[0] * 5 for _ in range(16)]
    counters[0] = [17, 1, 2, 3, 4]          # used + retentive, set point 1234
    lines += [num(r) for r in counters]
    analogs = [[0, 0, 0, 128, 0] for _ in range(12)]
    analogs[1] = [1, 0, 200, 16, 1]
    lines += [num(r) for r in analogs]
    cmp = [[0] * 7 for _ in range(16)]
    cmp[0] = [1, 1, 2, 3, 4, 0x62, 3]       # flags, ref 1234, operands, operator 3
    cmp[1] = [0, 0, 0, 0, 0, 0, 8]          # operator 8: none chosen yet
    lines += [num(r) for r in cmp]
    lines += soft_texts()
    lines += common_tail(32, True, False)
    assert len(lines) == 780
    write("oldest_long.tw6", lines)


def gen5_short():
    """A current-generation file of 693 lines: the grid is packed two ladder
    lines to a file line for the first 112 ladder lines, so the file is short
    although every section of a short file is present."""
    lines = [text("VERSION-1.5.7 : 1.5.7"), num([9, 0, 0, 0]), text("Short.kw6"), text("C:\\Short.kw6")]
    g = sample_grid()
    for i in range(0, 112, 2):
        lines.append(num(g[i] + g[i + 1]))
    lines += [num(r) for r in g[112:]]
    lines += [num([0] * 7) for _ in range(16)]
    lines += [num([0] * 11) for _ in range(16)]
    lines += [num([0] * 10 + [1] + [0] * 4 + [1]) for _ in range(16)]
    lines += [num([0, 0, 0, 128, 0, 0]) for _ in range(12)]
    lines += [num([1, 0, 0, 0, 1, 2]) for _ in range(4)]    # hour meters
    lines += soft_texts()
    lines += [num([1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) for _ in range(8)]
    lines += common_tail(16, False, True)
    assert len(lines) == 693, len(lines)
    write("gen5_short.kw6", lines)


def model16():
    lines = [text("VERSION-1.5.7 : 1.5.7"), num([16, 1, 1, 1])]
    write("model16.kw6", lines)


def new_program():
    """What the writer gives for a new program (version text 1.0.0)."""
    lines = [text("VERSION-1.5.7 : 1.0.0"), num([0, 0, 0, 0]), text("Untitled.kw6"), b""]
    lines += [num([128] * 12) for _ in range(250)]
    lines += [num([0] * 7) for _ in range(16)]
    lines += [num([0] * 11) for _ in range(16)]
    lines += [num([0] * 10 + [1] + [0] * 4 + [1]) for _ in range(16)]
    lines += [num([0, 0, 0, 128, 0, 0]) for _ in range(12)]
    lines += [num([128] + [0] * 6) for _ in range(16)]
    lines += [num([0] + [9] * 5) for _ in range(4)]
    lines += [num([0] * 36) for _ in range(16)]
    lines += [num([0, 0, 0, 1] + [0] * 9) for _ in range(8)]
    lines += [b""] * (212 + 250 + 9)
    assert len(lines) == 829
    write("new_program.kw6", lines)


if __name__ == "__main__":
    gen1_long()
    oldest_long()
    gen5_short()
    model16()
    new_program()
