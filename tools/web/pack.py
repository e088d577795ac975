#!/usr/bin/python3
"""Splits the browser build's asset folder into what the title needs and what comes after it.

The title is drawn as soon as its own pictures are there (the "title" folder, preloaded with the
game's script); the rest of the game is fetched behind it in two packs, in the order a player
needs them: "play" (what a match and the title's overlays need) and "music" (the two long
pieces, which start when they arrive).

A pack is one file: a 4-byte little-endian length, that many bytes of JSON
({"files": [[name, size], ...]}), then the files' bytes one after another in that order.
The list of packs and their files goes in packs.json, which travels with the title's pictures so
that the game knows from the start what is still coming.

A language's own pictures (lang/<code>/...) travel apart, so that a player downloads only the
language the page chose: "tavro-title-<code>.pack" (its title pictures, fetched with the title's
and written before the game starts) and "tavro-play-<code>.pack" (the rest, fetched before the
play pack, so that a picture is never shown in Japanese while its translation is still coming).
The Japanese pictures that every other language redraws travel the same way, in
"tavro-title-ja.pack" and "tavro-play-ja.pack" under their own names, so that a player of
another language never downloads them; a picture some language keeps stays in the common packs.
packs.json names each language's title and play files by the names the game asks for: a page
whose player chooses another language mid-visit announces them as coming before it fetches them.
"""
import argparse
import json
import pathlib
import shutil
import struct
import sys

# What the title screen draws on its first frame (both design areas' backgrounds).
TITLE = ("title/", "bt/button_h8.png")
MUSIC = ("ogg/title.ogg", "ogg/main.ogg")
# The play pack's order: a first match's card sheet, table and panels first; the how-to pages
# and the simple card faces last.
PLAY_ORDER = ("Quorvel-0001-default", "bg/", "card/", "frm/", "str/", "bt/", "audio/", "ogg/",
              "fonts/", "howto/", "SimpleType-0001-default")


def matches(name: str, prefixes) -> bool:
    return any(name.startswith(p) if p.endswith("/") else name == p or name.startswith(p + ".")
               for p in prefixes)


def rank(name: str) -> int:
    for i, p in enumerate(PLAY_ORDER):
        if matches(name, (p,)):
            return i
    return len(PLAY_ORDER)


def write_pack(stage: pathlib.Path, names, out: pathlib.Path) -> None:
    files = [[n, (stage / n).stat().st_size] for n in names]
    head = json.dumps({"files": files}, separators=(",", ":")).encode()
    with out.open("wb") as f:
        f.write(struct.pack("<I", len(head)))
        f.write(head)
        for n in names:
            f.write((stage / n).read_bytes())


SOURCE = "ja"  # the language of the game's own pictures


def codes_of(translated) -> list:
    return sorted({n.split("/")[1] for n in translated if n.count("/") >= 2})


def redrawn_by_all(names, translated) -> list:
    """The source language's pictures that every other language has its own copy of."""
    codes, have = codes_of(translated), set(translated)
    if not codes:
        return []
    return [n for n in names if all(f"lang/{c}/{n}" in have for c in codes)]


def language_packs(translated, source_own, out: pathlib.Path, stage: pathlib.Path):
    """Writes each language's two packs; returns {code: [title files, play files, prefix]}."""
    made = {}
    owns = {c: [n for n in translated if n.startswith(f"lang/{c}/")] for c in codes_of(translated)}
    if source_own:
        owns[SOURCE] = source_own
    for code, own in sorted(owns.items()):
        prefix = f"lang/{code}/" if code != SOURCE else ""
        title = [n for n in own if matches(n[len(prefix):], TITLE)]
        play = sorted((n for n in own if n not in title), key=lambda n: (rank(n[len(prefix):]), n))
        for part, members in (("title", title), ("play", play)):
            write_pack(stage, members, out / f"tavro-{part}-{code}.pack")
        made[code] = [title, play, prefix]
    return made


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--stage", required=True, help="the whole asset folder")
    ap.add_argument("--title", required=True, help="folder to fill with the title's files")
    ap.add_argument("--out", required=True, help="folder for the packs and packs.json")
    args = ap.parse_args()
    stage, title, out = (pathlib.Path(p) for p in (args.stage, args.title, args.out))
    names = sorted(p.relative_to(stage).as_posix() for p in stage.rglob("*") if p.is_file())
    translated = [n for n in names if n.startswith("lang/")]
    names = [n for n in names if not n.startswith("lang/")]
    source_own = redrawn_by_all(names, translated)
    names = [n for n in names if n not in set(source_own)]
    first = [n for n in names if matches(n, TITLE)]
    music = [n for m in MUSIC for n in names if n == m]
    play = sorted((n for n in names if n not in first and n not in music),
                  key=lambda n: (rank(n), n))
    if not first or len(music) != len(MUSIC) or not play:
        print(f"pack: the asset folder {stage} lacks the title, the music or the rest",
              file=sys.stderr)
        return 1
    shutil.rmtree(title, ignore_errors=True)
    for n in first:
        (title / n).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(stage / n, title / n)
    out.mkdir(parents=True, exist_ok=True)
    packs = []
    for name, members in (("play", play), ("music", music)):
        file = f"tavro-{name}.pack"
        write_pack(stage, members, out / file)
        packs.append({"name": name, "file": file, "files": members})
    total = sum((stage / n).stat().st_size for n in first)
    print(f"pack: title {len(first)} files ({total} bytes), play {len(play)}, music {len(music)}")
    languages = {}
    for code, (t, p, prefix) in language_packs(translated, source_own, out, stage).items():
        size = sum((stage / n).stat().st_size for n in t + p)
        print(f"pack: {code}: title {len(t)} files, play {len(p)} ({size} bytes)")
        languages[code] = {"title": [n[len(prefix):] for n in t], "play": [n[len(prefix):] for n in p]}
    (out / "packs.json").write_text(json.dumps({"packs": packs, "languages": languages},
                                               separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
