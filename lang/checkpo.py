#!/usr/bin/python3
"""Checks the translations against the catalogue template: every text there, none empty, the
same format directives and emphasis marks as the Japanese, nothing the template lacks.

usage: checkpo.py po/tavro.pot LANG.po...   (exit 1 and one line per problem when any)
"""
import os
import sys

import polib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pocheck  # noqa: E402


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    template = polib.pofile(argv[1])
    failed = False
    for path in argv[2:]:
        for line in pocheck.problems(template, polib.pofile(path)):
            print('%s: %s' % (path, line))
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
