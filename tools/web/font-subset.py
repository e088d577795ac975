#!/usr/bin/python3
"""Cuts a label font down to the characters one language's texts can show.

Labels show printable ASCII (numbers, scores) and the game's texts, every one of which is in the
message catalogue: the subset holds printable ASCII and every other character of the language's
texts there (Japanese: the template's msgids; another language: its catalogue's translations).
A label asking for anything else is reported at run time ("text_missing_glyph"), which the web
test run treats as a failure.
"""
import argparse
import pathlib
import sys

import polib
from fontTools import subset, ttLib


def characters(catalogue: pathlib.Path, source: bool) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for e in polib.pofile(str(catalogue)):
        if e.obsolete:
            continue
        texts = [e.msgid, e.msgid_plural] if source else (
            list(e.msgstr_plural.values()) if e.msgid_plural else [e.msgstr])
        for t in texts:
            chars.update(c for c in t or "" if ord(c) >= 0x80)
    return "".join(sorted(chars))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--catalogue", required=True,
                    help="po/tavro.pot (the Japanese texts) or a language's .po")
    ap.add_argument("--font", required=True,
                    help="Noto Sans CJK Bold collection (.ttc; Japanese) or a font file")
    ap.add_argument("--out", required=True)
    ap.add_argument("--print", action="store_true", help="print the characters and exit")
    args = ap.parse_args()
    catalogue = pathlib.Path(args.catalogue)
    text = characters(catalogue, source=catalogue.suffix == ".pot")
    if args.print:
        print(text)
        return 0
    collection = args.font.endswith(".ttc")
    font = ttLib.TTFont(args.font, fontNumber=0, lazy=False) if collection else ttLib.TTFont(args.font)
    family = font["name"].getDebugName(1)
    # Face 0 of the collection is Noto Sans CJK JP.
    if collection and "JP" not in (family or ""):
        print(f"font-subset: face 0 is {family!r}, not Noto Sans CJK JP", file=sys.stderr)
        return 1
    # Marks only the pictures use (▶, ★) may be missing from a Latin face: the labels never ask.
    missing = "".join(c for c in text if ord(c) not in font.getBestCmap())
    if missing:
        print(f"font-subset: {family} has no {missing!r}: left out")
    opts = subset.Options()
    opts.layout_features = ["kern", "palt", "vert"]
    opts.name_IDs = ["*"]  # keeps the copyright and licence records
    opts.notdef_outline = True
    opts.hinting = False
    sub = subset.Subsetter(opts)
    sub.populate(text=text)
    sub.subset(font)
    font.save(args.out)
    print(f"font-subset: {len(text)} characters -> {args.out} "
          f"({pathlib.Path(args.out).stat().st_size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
