#!/usr/bin/env python3
"""Builds the GB2312-to-Big5 code table "GB2BIG.tbl" beside the program.

    python3 scripts/make_gb2big.py <output file>

The controls library can show its texts in traditional characters by running
GB2312-coded text through this table. It holds one two-byte entry for every
double-byte code from 0xA1A1 to 0xFFFE in code order (24,158 entries, entry n
for code 0xA1A1 + n): the Big5 code of the character, lead byte first, or two
spaces where the code is no GB2312 character or its character has no Big5
code.

Each GB2312 character is decoded to Unicode, turned into its traditional form
by Debian's `opencc` program (character by character, its first choice), and
encoded in Big5 (the Windows code page 950 form). A traditional form that
Big5 lacks falls back to the character itself.
"""

import shutil
import subprocess
import sys

FIRST_CODE = 0xA1A1
ENTRIES = 0xFFFE - FIRST_CODE + 1  # 24,158
NO_CODE = b"  "


def gb2312_characters():
    """Yields (entry index, character) for every GB2312 code in the range."""
    for n in range(ENTRIES):
        code = FIRST_CODE + n
        lead, trail = code >> 8, code & 0xFF
        if not 0xA1 <= trail <= 0xFE:
            continue
        try:
            yield n, bytes([lead, trail]).decode("gb2312")
        except UnicodeDecodeError:
            pass


def traditional_forms(chars):
    """The traditional form of each character, through opencc."""
    opencc = shutil.which("opencc")
    if not opencc:
        sys.exit("make_gb2big.py: the program 'opencc' is missing (scripts/deps installs it)")
    text = "\n".join(chars) + "\n"
    done = subprocess.run([opencc, "-c", "s2t.json"], input=text.encode("utf-8"),
                          capture_output=True, check=True)
    lines = done.stdout.decode("utf-8").split("\n")
    if len(lines) < len(chars):
        sys.exit("make_gb2big.py: opencc returned fewer lines than it was given")
    forms = []
    for original, line in zip(chars, lines):
        forms.append(line[:1] if line else original)
    return forms


def big5(ch):
    try:
        b = ch.encode("cp950")
    except UnicodeEncodeError:
        return None
    return b if len(b) == 2 else None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    pairs = list(gb2312_characters())
    forms = traditional_forms([c for _, c in pairs])
    table = bytearray(NO_CODE * ENTRIES)
    for (n, original), trad in zip(pairs, forms):
        code = big5(trad) or big5(original)
        if code:
            table[2 * n:2 * n + 2] = code
    with open(sys.argv[1], "wb") as f:
        f.write(table)


if __name__ == "__main__":
    main()
