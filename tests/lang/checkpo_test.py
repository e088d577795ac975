#!/usr/bin/python3
"""The catalogue check: the real catalogues pass it, and each kind of fault in a small
translation is caught (a check that passed everything would pass the real ones too)."""
import os
import sys
import unittest

import polib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'lang'))
import pocheck  # noqa: E402

TEMPLATE = r'''
msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgid "設定"
msgstr ""

msgctxt "match"
msgid "もう一度"
msgstr ""

msgid "%d枚"
msgid_plural "%d枚"
msgstr[0] ""
msgstr[1] ""

msgid "数字が|ちがえば|<em>ミス</em>。"
msgstr ""
'''

GOOD = {
    ('設定', None): 'Settings',
    ('もう一度', 'match'): 'Play Again',
    ('%d枚', None): ['%d card', '%d cards'],
    ('数字が|ちがえば|<em>ミス</em>。', None): 'A <em>miss</em>.',
}


def translation(changes=None, drop=None, extra=None):
    texts = dict(GOOD)
    texts.update(changes or {})
    if drop:
        del texts[drop]
    po = polib.POFile()
    po.metadata = {'Content-Type': 'text/plain; charset=UTF-8', 'Language': 'en'}
    for (msgid, ctx), text in list(texts.items()) + list((extra or {}).items()):
        if isinstance(text, list):
            po.append(polib.POEntry(msgid=msgid, msgctxt=ctx, msgid_plural=msgid,
                                    msgstr_plural=dict(enumerate(text))))
        else:
            po.append(polib.POEntry(msgid=msgid, msgctxt=ctx, msgstr=text))
    return po


class CatalogueCheck(unittest.TestCase):
    def test_every_shipped_catalogue_is_complete(self):
        template = polib.pofile(os.path.join(ROOT, 'po', 'tavro.pot'))
        shipped = [f for f in os.listdir(os.path.join(ROOT, 'po')) if f.endswith('.po')]
        self.assertIn('en.po', shipped)
        for name in shipped:
            po = polib.pofile(os.path.join(ROOT, 'po', name))
            self.assertEqual(pocheck.problems(template, po), [], name)

    def test_each_fault_is_reported(self):
        template = polib.pofile(TEMPLATE)
        cases = [
            ('a correct translation', {}, None, None, []),
            ('a text left out', {}, ('設定', None), None, ['missing: 設定']),
            ('a context left out', {}, ('もう一度', 'match'), {('もう一度', None): 'Again'},
             ['missing: match | もう一度', 'not in the template: もう一度']),
            ('an empty text', {('設定', None): ''}, None, None, ['empty: 設定']),
            ('an empty plural form', {('%d枚', None): ['%d card', '']}, None, None,
             ['empty: %d枚']),
            ('a lost count', {('%d枚', None): ['one card', '%d cards']}, None, None,
             ["format [], not ['%d']: %d枚"]),
            ('a count printed as text', {('%d枚', None): ['%s card', '%s cards']}, None, None,
             ["format ['%s'], not ['%d']: %d枚"] * 2),
            ('a lost emphasis', {('数字が|ちがえば|<em>ミス</em>。', None): 'A miss.'}, None, None,
             ["emphasis [], not ['<em>', '</em>']: 数字が|ちがえば|<em>ミス</em>。"]),
            ('a text the template lacks', {}, None, {('終わり', None): 'End'},
             ['not in the template: 終わり']),
        ]
        for label, changes, drop, extra, want in cases:
            with self.subTest(label):
                self.assertEqual(pocheck.problems(template, translation(changes, drop, extra)),
                                 want)


if __name__ == '__main__':
    unittest.main()
