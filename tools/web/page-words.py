#!/usr/bin/python3
"""Prints the page's own texts in every language of the catalogues, as one line of JSON for the
page to show its loading screen in: {"en": {"読み込み中…": "Loading…", "page\\u0004もう一度": ...}}.

A text belongs to the page when its Japanese wording (the msgid) stands whole in one of the page's
files: quoted ('...' or "...") or as an element's text (>...<), with no context or the context
"page"; a text with a context is keyed as gettext keys it (the context, U+0004, the msgid).
usage: page-words.py --page FILE... --po LANG.po...
"""
import argparse
import json
import sys

import polib


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--page", nargs="+", required=True)
    ap.add_argument("--po", nargs="*", default=[])
    args = ap.parse_args()
    page = "".join(open(p, encoding="utf-8").read() for p in args.page)
    words = {}
    for path in args.po:
        po = polib.pofile(path)
        code = po.metadata.get("Language")
        texts = {}
        for e in po:
            whole = any(a + e.msgid + b in page for a, b in (("'", "'"), ('"', '"'), (">", "<")))
            if e.obsolete or not e.msgstr or not whole or e.msgctxt not in (None, "page"):
                continue
            texts[(e.msgctxt + "\u0004" if e.msgctxt else "") + e.msgid] = e.msgstr
        words[code] = texts
    # Escaped to ASCII: the line goes into the page through sed.
    print(json.dumps(words, separators=(",", ":"), ensure_ascii=True).replace("/", "\\/"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
