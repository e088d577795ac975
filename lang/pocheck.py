"""What makes a translation unusable: the checks the catalogue test and the build share."""
import re

# printf directives as the game formats them (%d, %s, %5.1f, %%).
FORMAT = re.compile(r'%(?:%|[-+ #0]*\d*(?:\.\d+)?[diouxXeEfgGcs])')
EMPHASIS = re.compile(r'</?em>')


def key(entry):
    """The gettext lookup key: the context, EOT, the message."""
    return (entry.msgctxt + '\x04' if entry.msgctxt is not None else '') + entry.msgid


def name(entry):
    return (entry.msgctxt + ' | ' if entry.msgctxt is not None else '') + entry.msgid


def forms(entry):
    """The translated texts of an entry, in plural order."""
    if entry.msgid_plural:
        return [entry.msgstr_plural[i] for i in sorted(entry.msgstr_plural)]
    return [entry.msgstr]


def directives(text):
    return [d for d in FORMAT.findall(text) if d != '%%']


def mismatches(entry):
    """Texts whose format directives or emphasis marks differ from the Japanese."""
    found = []
    want = directives(entry.msgid)
    em = EMPHASIS.findall(entry.msgid)
    for text in forms(entry):
        if not text:
            continue
        if directives(text) != want:
            found.append('format %s, not %s: %s' % (directives(text), want, name(entry)))
        if EMPHASIS.findall(text) != em:
            found.append('emphasis %s, not %s: %s' % (EMPHASIS.findall(text), em, name(entry)))
    return found


def problems(template, po):
    """Everything wrong with the translation po of the catalogue template, one line each."""
    out = []
    have = {key(e): e for e in po if not e.obsolete}
    for e in template:
        if e.obsolete:
            continue
        t = have.pop(key(e), None)
        if t is None:
            out.append('missing: ' + name(e))
            continue
        if bool(t.msgid_plural) != bool(e.msgid_plural):
            out.append('plural form differs: ' + name(e))
            continue
        if any(not text for text in forms(t)) or not forms(t):
            out.append('empty: ' + name(e))
        out.extend(mismatches(t))
    out.extend('not in the template: ' + name(e) for e in have.values())
    return out
