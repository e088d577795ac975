#!/usr/bin/python3
"""Turns the message catalogues (po/*.po) into the C++ table lang/Lang.cpp looks texts up in.

usage: po2cpp.py --out Catalogue.cpp LANG.po...
A text whose format directives differ from the Japanese stops the build: printed with the
game's numbers it would read memory it was never given. An untranslated text is left out, so
the game shows the Japanese one.
"""
import argparse
import os
import re
import sys

import polib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pocheck  # noqa: E402

MAX_FORMS = 6


def c_string(text):
    out = []
    for b in text.encode('utf-8'):
        ch = chr(b)
        if ch in '\\"':
            out.append('\\' + ch)
        elif 32 <= b < 127:
            out.append(ch)
        else:
            out.append('\\%03o' % b)  # octal: never runs into a following hex digit
    return '"' + ''.join(out) + '"'


def plural_rule(po, path):
    header = po.metadata.get('Plural-Forms', 'nplurals=1; plural=0;')
    m = re.match(r'\s*nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*([^;]+);?\s*$', header)
    if not m or not re.fullmatch(r'[n0-9\s()!=<>&|?:%+-]+', m.group(2)):
        sys.exit('%s: a Plural-Forms header this converter cannot read: %s' % (path, header))
    count = int(m.group(1))
    if not 1 <= count <= MAX_FORMS:
        sys.exit('%s: %d plural forms' % (path, count))
    return count, m.group(2).strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--out', required=True)
    ap.add_argument('po', nargs='*')
    args = ap.parse_args()
    lines = ['// Made by lang/po2cpp.py from the message catalogues: edit those instead.',
             '#include "lang/Catalogue.h"', '', 'namespace lang::data {', '']
    languages = []
    for path in sorted(args.po):
        po = polib.pofile(path)
        code = po.metadata.get('Language') or os.path.splitext(os.path.basename(path))[0]
        if not re.fullmatch(r'[a-z]{2,3}(?:[-_][A-Za-z0-9]+)?', code) or code == 'ja':
            sys.exit('%s: the language code "%s" cannot be a second language' % (path, code))
        count, rule = plural_rule(po, path)
        entries = []
        for e in po:
            if e.obsolete or 'fuzzy' in e.flags:
                continue
            bad = pocheck.mismatches(e)
            if bad:
                sys.exit('%s: %s' % (path, '; '.join(bad)))
            texts = pocheck.forms(e)
            if not all(texts):
                continue
            entries.append((pocheck.key(e).encode('utf-8'), texts))
        entries.sort(key=lambda kv: kv[0])  # bytewise, as the lookup compares
        ident = re.sub(r'\W', '_', code)
        lines.append('static int plural_%s(unsigned long n) { return static_cast<int>(%s); }'
                     % (ident, rule))
        lines.append('static const Entry entries_%s[] = {' % ident)
        for k, texts in entries:
            cells = ', '.join(c_string(t) for t in texts)
            lines.append('    {%s, {%s}},' % (c_string(k.decode('utf-8')), cells))
        if not entries:
            lines.append('    {"", {""}},')
        lines.append('};')
        lines.append('')
        languages.append('    {%s, %s, entries_%s, %d, %d, plural_%s},' % (
            c_string(code), c_string(po.metadata.get('X-Tavro-Name', code)), ident,
            len(entries), count, ident))
    lines.append('const Language kLanguages[] = {')
    lines.extend(languages or ['    {"", "", nullptr, 0, 1, nullptr},'])
    lines.append('};')
    lines.append('const int kLanguageCount = %d;' % len(languages))
    lines.append('')
    lines.append('}  // namespace lang::data')
    text = '\n'.join(lines) + '\n'
    # Written only when it changes, so that a touched catalogue rebuilds no more than it must.
    try:
        with open(args.out, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(args.out, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
