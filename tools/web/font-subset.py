#!/usr/bin/python3
"""Cuts a label font down to the characters one language's texts can show.

Labels show printable ASCII (numbers, scores) and the game's texts, every one of which is in the
message catalogue: the subset holds printable ASCII and every other character of the language's
texts there (Japanese: the template's msgids; another language: its catalogue's translations).
A label asking for anything else is reported at run time ("text_missing_glyph"), which the web
test run treats as a failure.

The browser's FreeType reads OpenType with CFF outlines only (tools/web/build-libs.sh): a font
with TrueType outlines (Noto Sans) has them turned into the same curves in CFF, so every subset
this writes is an .otf the page's game can open.
"""
import argparse
import pathlib
import sys

import polib
from fontTools import subset, ttLib
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen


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


def to_cff(font: ttLib.TTFont) -> None:
    """Replaces TrueType outlines by the same outlines in CFF (quadratic curves made cubic)."""
    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    widths = font["hmtx"].metrics
    strings = {}
    for name in order:
        pen = T2CharStringPen(widths[name][0], glyphs)
        glyphs[name].draw(pen)
        strings[name] = pen.getCharString()
    ps_name = font["name"].getDebugName(6) or "Font"
    for table in ("glyf", "loca", "fpgm", "prep", "cvt ", "gasp"):
        if table in font:
            del font[table]
    fb = FontBuilder(font=font)
    fb.isTTF = False
    font.sfntVersion = "OTTO"
    fb.setupCFF(ps_name, {"FullName": font["name"].getDebugName(4) or ps_name,
                          "FamilyName": font["name"].getDebugName(1) or ps_name,
                          "Weight": "Bold"}, strings, {})
    font["maxp"].tableVersion = 0x00005000
    # The widths stay; each glyph's left side bearing is now that of its CFF bounds.
    fb.setupHorizontalMetrics({n: widths[n] for n in order})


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
    if "glyf" in font:
        to_cff(font)
    font.save(args.out)
    print(f"font-subset: {len(text)} characters -> {args.out} "
          f"({pathlib.Path(args.out).stat().st_size} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
