#!/usr/bin/env python3
"""Collects the numbered string table from Markdown files.

Usage: tools/collect_strings.py MARKDOWN_DIR [--report]

Reads every *.md file of MARKDOWN_DIR and takes each string-table id that a
line gives together with its quoted text, in these forms:
  id "text"            id: "text"          | id | "text" |
  id ("text" ...)      id is "text"        tag id, shown as "text"
  "text" (id)          "text" (string id)  "text", string id
  | id1, id2 | "t1", "t2" |
Id-then-text forms win over text-then-id forms (the latter often quote a
control's own caption rather than the table's text). Irregular entries live in
tools/strings_manual.tsv and override everything. The table is written to
src/resources/strings/<lang>.txt, one "id<TAB>text" line per id, with
backslash escapes for backslash, tab, CR and LF.
"""
import collections
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT = os.path.join(ROOT, "src", "resources", "strings")
LANGS = [(0, "en"), (900, "pt"), (1800, "pl"), (2700, "es")]


def english_id(n):
    for base, _ in LANGS:
        e = n - base
        if 101 <= e <= 382 or 520 <= e <= 521 or 708 <= e <= 724 or 4000 <= e <= 4325:
            return e
    return None


def lang_of(n):
    for base, name in LANGS:
        e = n - base
        if 101 <= e <= 382 or 520 <= e <= 521 or 708 <= e <= 724 or 4000 <= e <= 4325:
            return base
    return None


NUM = r"(?<![\w.,&/+\-−×])(\d{3,4})(?![\w.]\d)"
TXT = r'"([^"\n]*)"'
HIGH = [
    re.compile(r"tag " + r"(\d{3,4}), shown as " + TXT),
    re.compile(NUM + r"\)?:?\s+" + TXT),
    re.compile(NUM + r"\s*\|\s*" + TXT),
    re.compile(NUM + r"\s*\(" + TXT),
    re.compile(NUM + r" is " + TXT),
]
LOW = [
    re.compile(TXT + r"\s*\((?:string |strings |id |tag |text )?(\d{3,4})(?:,(?!\d)|[;) ]|\b and )"),
    re.compile(TXT + r",? \(?(?:string|id|text|tag) (\d{3,4})\b(?!\s*\(?\")"),
]
MULTI = re.compile(r"\|\s*((?:\d{3,4},\s*)+\d{3,4})\s*\|\s*((?:\"[^\"\n]*\",\s*)+\"[^\"\n]*\")\s*\|")


def unescape(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == "\\" and i + 1 < len(s):
            nxt = s[i + 1]
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}.get(nxt, nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def escape(s):
    return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def collect(folder):
    high = collections.defaultdict(list)
    low = collections.defaultdict(list)
    for path in sorted(glob.glob(os.path.join(folder, "*.md"))):
        name = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            for ln, line in enumerate(f, 1):
                where = f"{name}:{ln}"
                # Table rows led by a quoted letter are element-code tables, not texts.
                if line.lstrip().startswith('| "'):
                    continue
                taken = []
                for m in MULTI.finditer(line):
                    ids = [int(x) for x in re.findall(r"\d+", m.group(1))]
                    texts = re.findall(r'"([^"\n]*)"', m.group(2))
                    if len(ids) == len(texts):
                        taken.append(m.span())
                        for n, t in zip(ids, texts):
                            if lang_of(n) is not None:
                                high[n].append((t, where))
                for rx in HIGH:
                    for m in rx.finditer(line):
                        if any(a <= m.start() < b for a, b in taken):
                            continue
                        # "the character 216 "Ø"" names a code, not a text id.
                        if re.search(r"(character|code|byte) $", line[:m.start()]):
                            continue
                        n = int(m.group(1))
                        if lang_of(n) is not None:
                            high[n].append((m.group(2), where))
                for rx in LOW:
                    for m in rx.finditer(line):
                        n = int(m.group(2))
                        if lang_of(n) is not None:
                            low[n].append((m.group(1), where))
    return high, low


def load_manual():
    manual = {}
    path = os.path.join(HERE, "strings_manual.tsv")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            n, _, text = line.partition("\t")
            manual[int(n)] = unescape(text)
    return manual


def load_translations():
    """Our texts for the other languages, keyed by the language's own id."""
    ours = {}
    path = os.path.join(HERE, "strings_translations.tsv")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            n, *texts = line.split("\t")
            for (base, _), text in zip(LANGS[1:], texts):
                ours[int(n) + base] = unescape(text)
    return ours


def main():
    folder = sys.argv[1]
    report = "--report" in sys.argv
    high, low = collect(folder)
    manual = load_manual()
    table = {}
    conflicts = []
    for n in sorted(set(high) | set(low)):
        cands = high.get(n) or low.get(n)
        texts = collections.Counter(t for t, _ in cands)
        best = texts.most_common(1)[0][0]
        if len(texts) > 1 and n not in manual:
            conflicts.append((n, cands))
        table[n] = best
    table.update(manual)
    # Our translations fill the gaps the Markdown files leave, and replace a
    # "translation" that is only the English text again.
    for n, text in load_translations().items():
        english = table.get(english_id(n))
        if n not in table or table[n] == english:
            table[n] = text
    if report:
        for n, cands in conflicts:
            print(f"conflict {n}:")
            for t, w in cands:
                print(f"    {t!r}  {w}")
    os.makedirs(OUT, exist_ok=True)
    for base, name in LANGS:
        rows = [(n, t) for n, t in sorted(table.items()) if lang_of(n) == base]
        with open(os.path.join(OUT, name + ".txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write(f"# String table, language offset {base}: id<TAB>text (\\\\ \\t \\r \\n escaped)\n")
            for n, t in rows:
                f.write(f"{n}\t{escape(t)}\n")
        print(f"{name}: {len(rows)} texts", file=sys.stderr)
    for base, name in LANGS[1:]:
        missing = [e for e in sorted(table) if lang_of(e) == 0 and e + base not in table]
        if missing:
            print(f"{name}: no text for {len(missing)} ids: {missing}", file=sys.stderr)
    if conflicts:
        print(f"{len(conflicts)} ids with differing texts (most frequent taken); see --report", file=sys.stderr)


if __name__ == "__main__":
    main()
