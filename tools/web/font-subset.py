#!/usr/bin/python3
"""Cuts the label font down to the characters the game's texts can show.

Labels show printable ASCII (numbers, scores) and the texts written in the game's sources, so the
subset holds printable ASCII and every other character that appears in app/, match/, table/, ui/
and engine/. A label asking for anything else is reported at run time ("text_missing_glyph"),
which the web test run treats as a failure.
"""
import argparse
import pathlib
import sys

from fontTools import subset, ttLib

SOURCE_DIRS = ("app", "match", "table", "ui", "engine")


def characters(root: pathlib.Path) -> str:
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for d in SOURCE_DIRS:
        for path in sorted((root / d).rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                chars.update(c for c in path.read_text(encoding="utf-8") if ord(c) >= 0x80)
    return "".join(sorted(chars))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", required=True, help="the source tree")
    ap.add_argument("--font", required=True, help="Noto Sans CJK Bold collection (.ttc)")
    ap.add_argument("--out", required=True)
    ap.add_argument("--print", action="store_true", help="print the characters and exit")
    args = ap.parse_args()
    text = characters(pathlib.Path(args.root))
    if args.print:
        print(text)
        return 0
    # Face 0 of the collection is Noto Sans CJK JP.
    font = ttLib.TTFont(args.font, fontNumber=0, lazy=False)
    family = font["name"].getDebugName(1)
    if "JP" not in (family or ""):
        print(f"font-subset: face 0 is {family!r}, not Noto Sans CJK JP", file=sys.stderr)
        return 1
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
