#!/usr/bin/env python3
"""Builds the spelling dictionary "Ime.DCT" beside the program.

    python3 scripts/make_ime_dct.py <output file>

The search codes of goods, clients and suppliers take one letter per Chinese
character of a name. The dictionary gives each character its three letters at
fixed byte columns of a GBK-encoded line:

    columns 1-2   the character (two GBK bytes)
    column  7     wubi letter (WB): first key of the character's full wubi 86 code
    column 13     stroke letter (WBH): first of the five strokes h s p n z
                  (heng, shu, pie, na/dian, zhe) in the character's stroke order
    column 37     pinyin letter (PY): initial of the character's usual reading

All other columns are blank. A code the sources do not know stays blank, which
the reader takes as "no letter". Letters are written in upper case.

The data comes from Debian's Rime dictionaries, installed by scripts/deps:
  pinyin_simp.dict.yaml  simplified-character readings with frequencies
                         (rime-data-pinyin-simp, pulled in by rime-data-wubi)
  luna_pinyin.dict.yaml  readings of the remaining characters
                         (rime-data-luna-pinyin)
  wubi86.dict.yaml       wubi 86 codes (rime-data-wubi)
  stroke.dict.yaml       five-stroke sequences (rime-data-stroke, pulled in by
                         rime-data-luna-pinyin)
"""

import os
import sys

RIME_DIR = "/usr/share/rime-data"

SOURCES = {
    "pinyin_simp": ("pinyin_simp.dict.yaml", "rime-data-pinyin-simp"),
    "luna_pinyin": ("luna_pinyin.dict.yaml", "rime-data-luna-pinyin"),
    "wubi86": ("wubi86.dict.yaml", "rime-data-wubi"),
    "stroke": ("stroke.dict.yaml", "rime-data-stroke"),
}

WB_COLUMN = 7
WBH_COLUMN = 13
PY_COLUMN = 37


def entries(key):
    """Yields the tab-separated fields of every single-character entry."""
    name, package = SOURCES[key]
    path = os.path.join(RIME_DIR, name)
    if not os.path.exists(path):
        sys.exit(f"make_ime_dct: {path} is missing; install the Debian package {package} (scripts/deps)")
    in_body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not in_body:
                # The YAML header ends with a line "..."; the table follows.
                in_body = line.strip() == "..."
                continue
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 2 or len(fields[0]) != 1 or not fields[1]:
                continue
            yield fields


def pinyin_simp_initials():
    # Readings carry a frequency; the most frequent one wins, the first listed
    # on a tie.
    best = {}
    for fields in entries("pinyin_simp"):
        char, code = fields[0], fields[1]
        try:
            weight = float(fields[2]) if len(fields) > 2 and fields[2] else 0.0
        except ValueError:
            weight = 0.0
        if char not in best or weight > best[char][0]:
            best[char] = (weight, code)
    return {c: code[0] for c, (_, code) in best.items()}


def luna_initials():
    # Weights here are shares of a character's readings ("91.78%"). A reading
    # with a positive share beats an unweighted one, which beats one marked
    # 0% (used for readings that belong to another form of the character).
    def rank(fields):
        if len(fields) < 3 or not fields[2].strip():
            return (1, 0.0)
        text = fields[2].strip().rstrip("%")
        try:
            share = float(text)
        except ValueError:
            return (1, 0.0)
        return (2, share) if share > 0 else (0, 0.0)

    best = {}
    for fields in entries("luna_pinyin"):
        char = fields[0]
        r = rank(fields)
        if char not in best or r > best[char][0]:
            best[char] = (r, fields[1])
    return {c: code[0] for c, (_, code) in best.items()}


def wubi_initials():
    # The full code (the longest) starts with the character's first root; the
    # one-key short codes of the most frequent characters do not. Codes
    # beginning with z are the table's wildcard lookups, not real codes.
    best = {}
    for fields in entries("wubi86"):
        char, code = fields[0], fields[1]
        if code.startswith("z"):
            continue
        try:
            weight = float(fields[2]) if len(fields) > 2 and fields[2] else 0.0
        except ValueError:
            weight = 0.0
        key = (len(code), weight)
        if char not in best or key > best[char][0]:
            best[char] = (key, code)
    return {c: code[0] for c, (_, code) in best.items()}


def stroke_initials():
    # The table lists Taiwan-standard glyphs first and then, for characters
    # whose mainland glyph is written differently, the mainland order. The
    # last entry of a character is therefore the one for the glyphs this
    # program shows.
    last = {}
    for fields in entries("stroke"):
        last[fields[0]] = fields[1]
    return {c: code[0] for c, code in last.items() if code[0] in "hspnz"}


def gbk_pair(char):
    try:
        b = char.encode("gbk")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def build_lines():
    simp = pinyin_simp_initials()
    luna = luna_initials()
    wubi = wubi_initials()
    stroke = stroke_initials()

    chars = set(simp) | set(luna) | set(wubi) | set(stroke)
    rows = []
    for char in chars:
        pair = gbk_pair(char)
        if pair is None:
            continue
        py = simp.get(char) or luna.get(char) or " "
        wb = wubi.get(char, " ")
        wbh = stroke.get(char, " ")
        if py == " " and wb == " " and wbh == " ":
            continue
        line = bytearray(b" " * PY_COLUMN)
        line[0:2] = pair
        line[WB_COLUMN - 1] = ord(wb.upper())
        line[WBH_COLUMN - 1] = ord(wbh.upper())
        line[PY_COLUMN - 1] = ord(py.upper())
        rows.append(bytes(line))
    rows.sort()
    return rows


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_ime_dct.py <output file>")
    out = sys.argv[1]
    rows = build_lines()
    if not rows:
        sys.exit("make_ime_dct: the Rime dictionaries gave no characters")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        for row in rows:
            f.write(row + b"\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
