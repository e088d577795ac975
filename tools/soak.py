#!/usr/bin/env python3
"""Soak test: plays the headless game at random for a given time, against a (sanitizer) build.

Each session starts `tavro --headless --script -` on a store preset, in one of the two design
areas, and talks to it line by line: random taps over the design area, taps on the face-down cards
and the title's buttons taken from the dump, back and other keys, background and foreground, and
waits, with a `dump` after every few commands. All three game types come up (the title's buttons
start them). The run stops at the first sanitizer report or crash, hang (a dump that does not
answer within the limit), bad dump or bad exit status, and prints the seed and the last script
lines, and where the whole script and the store it started from are kept to replay it.

    tools/soak.py --build build-test --seconds 60          # what CI runs
    tools/soak.py --build build-test --seconds 1800 --jobs 4 --seed 7
"""
import argparse
import json
import os
import random
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KEYS = ["back", "back", "back", "left", "right", "up", "down", "enter", "space"]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "UndefinedBehaviorSanitizer", "AddressSanitizer:DEADLYSIGNAL")

# Store files a player could have: fresh, after the tutorials, everything cleared with the review
# invitation due, every setting changed with the sound off, and one with a damaged line.
PRESETS = {
    "fresh": None,
    "tutorials-seen": "ClearStage=4\nStartUpCount=3\ntutorialFlag=3\n",
    "all-cleared": "ClearStage=30\nStartUpCount=29\nreviewDone=false\ntutorialFlag=3\n",
    "settings-changed": ("ComStrength=4\nFieldType=2\nFlipSpeed=0\nSimpleCardType=true\n"
                         "settingFlag=2\ntutorialFlag=1\n"),
    "damaged": "ClearStage=12\nCom\x01Strength=3\nFieldType=0\ntutorialFlag=2\n",
}
FRAME_HEIGHTS = [1136, 960]  # the tall and the short design area


class Failure(Exception):
    pass


class Session:
    """One tavro process in conversation over its standard input and output."""

    def __init__(self, tavro, folder, seed, preset, frame_height, timeout):
        self.folder = folder
        self.seed, self.preset, self.frame_height = seed, preset, frame_height
        self.timeout = timeout
        self.store = os.path.join(folder, "store.txt")
        if PRESETS[preset] is not None:
            with open(self.store, "w", encoding="utf-8") as f:
                f.write(PRESETS[preset])
            shutil.copy(self.store, os.path.join(folder, "store-at-start.txt"))
        self.lines = []
        self.err_path = os.path.join(folder, "stderr.txt")
        self.err = open(self.err_path, "wb")
        self.proc = subprocess.Popen(
            [tavro, "--headless", "--script", "-", "--store", self.store, "--seed", str(seed),
             "--frame-height", str(frame_height), "--log", os.path.join(folder, "log.txt")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err,
            env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
        self.out = b""
        self.last_time = -1.0
        self.dumps = 0
        self.game_types = set()  # of the matches the session reached

    def send(self, line):
        self.lines.append(line)
        try:
            self.proc.stdin.write((line + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Failure("the game stopped reading its script")

    def dump(self):
        self.send("dump")
        # The first answer also waits for the launch.
        deadline = time.monotonic() + self.timeout * (2 if self.last_time < 0 else 1)
        while b"\n" not in self.out:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("hang: no answer to dump within %g s" % self.timeout)
            ready, _, _ = select.select([self.proc.stdout], [], [], left)
            if ready:
                chunk = os.read(self.proc.stdout.fileno(), 65536)
                if not chunk:
                    raise Failure("the game ended without answering dump")
                self.out += chunk
        line, self.out = self.out.split(b"\n", 1)
        try:
            d = json.loads(line)
        except ValueError:
            raise Failure("bad dump (not JSON): %r" % line[:300])
        self.check(d)
        return d

    def check(self, d):
        for field in ("time", "scene", "design", "listeners", "manager", "store"):
            if field not in d:
                raise Failure("bad dump: no %r" % field)
        if d["scene"] not in ("title", "main"):
            raise Failure("bad dump: scene %r" % d["scene"])
        if d["time"] < self.last_time:
            raise Failure("bad dump: time went back from %s to %s" % (self.last_time, d["time"]))
        self.last_time = d["time"]
        self.dumps += 1
        if d["scene"] == "main" and "gameType" in d:
            self.game_types.add(d["gameType"])
        height = 568 if self.frame_height > 960 else 480
        if d["design"] != {"width": 320, "height": height}:
            raise Failure("bad dump: design area %r" % d["design"])
        for card in d.get("cards", []):
            if card.get("state") not in (-1, 0, 1):
                raise Failure("bad dump: card %r" % card)

    def finish(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        try:
            status = self.proc.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise Failure("hang: the game did not exit within %g s of the script's end" %
                          self.timeout)
        return status

    def stderr_text(self):
        if not self.err.closed:
            self.err.flush()
        with open(self.err_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.err.close()


def play(session, rng, commands):
    """Plays one session of about `commands` script lines."""
    d = session.dump()
    since_dump = 0
    for _ in range(commands):
        h = d["design"]["height"]
        roll = rng.random()
        cards = [c for c in d.get("cards", []) if c.get("state") == 0]
        buttons = d.get("title", {}).get("buttons", [])
        if roll < 0.30:
            session.send("tap %.1f %.1f" % (rng.uniform(0, 320), rng.uniform(0, h)))
        elif roll < 0.50 and cards:
            c = rng.choice(cards)
            session.send("tap %.2f %.2f" % (c["x"], c["y"]))
        elif roll < 0.58 and buttons:
            b = rng.choice(buttons)
            session.send("tap %.2f %.2f" % (b["x"], b["y"]))
        elif roll < 0.65:
            session.send("key " + rng.choice(KEYS))
        elif roll < 0.68:
            session.send("background")
            if rng.random() < 0.5:
                session.send("wait %.2f" % rng.uniform(0, 2))
            session.send("foreground")
        elif roll < 0.70:
            session.send("tap %.1f %.1f" % (rng.uniform(-400, 720), rng.uniform(-400, 1000)))
        else:
            session.send("wait %.2f" % rng.choice([0.02, 0.1, 0.3, 0.5, 1.0, 1.6, 3.0]))
        since_dump += 1
        if since_dump >= rng.randint(1, 4):
            d = session.dump()
            since_dump = 0
    status = session.finish()
    err = session.stderr_text()
    if any(m in err for m in SANITIZER_MARKS):
        raise Failure("sanitizer report")
    if status != 0:
        raise Failure("exit status %d" % status)


def worker(args, tavro, index, deadline, stats, lock, stop):
    seed = args.seed + index * 1000003
    while time.monotonic() < deadline and not stop.is_set():
        rng = random.Random(seed)
        preset = rng.choice(sorted(PRESETS))
        frame_height = rng.choice(FRAME_HEIGHTS)
        folder = tempfile.mkdtemp(prefix="tavro-soak-%d-" % seed)
        session = Session(tavro, folder, seed, preset, frame_height, args.timeout)
        try:
            play(session, rng, rng.randint(args.commands // 2, args.commands))
        except Failure as failure:
            session.close()
            with open(os.path.join(folder, "script.txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(session.lines) + "\n")
            with lock:
                if not stop.is_set():
                    stop.set()
                    report(failure, session, tavro)
            return
        finally:
            session.close()
        with lock:
            stats["sessions"] += 1
            stats["lines"] += len(session.lines)
            stats["dumps"] += session.dumps
            for t in session.game_types:
                stats["matches"][t] = stats["matches"].get(t, 0) + 1
        shutil.rmtree(folder, ignore_errors=True)
        seed += 1


def report(failure, session, tavro):
    print("soak: FAILED: %s" % failure)
    print("soak: seed %d, store preset %s, frame height %d" %
          (session.seed, session.preset, session.frame_height))
    print("soak: last script lines:")
    for line in session.lines[-25:]:
        print("    " + line)
    text = session.stderr_text()
    if any(m in text for m in SANITIZER_MARKS):
        print("soak: the game's stderr holds a sanitizer report")
    err = text.strip().splitlines()
    if err:
        print("soak: end of stderr:")
        for line in err[-40:]:
            print("    " + line)
    start = os.path.join(session.folder, "store-at-start.txt")
    store = "--store <new file>" if not os.path.exists(start) else \
        "--store <a copy of %s>" % start
    print("soak: replay: %s --headless --script %s %s --seed %d --frame-height %d" %
          (tavro, os.path.join(session.folder, "script.txt"), store, session.seed,
           session.frame_height))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-test", help="build folder holding tavro")
    parser.add_argument("--seconds", type=float, default=60, help="how long to play")
    parser.add_argument("--seed", type=int, default=None, help="first seed (default: random)")
    parser.add_argument("--jobs", type=int, default=1, help="sessions played at once")
    parser.add_argument("--commands", type=int, default=400, help="most script lines a session")
    parser.add_argument("--timeout", type=float, default=60,
                        help="seconds a dump or the exit may take before it counts as a hang")
    args = parser.parse_args()
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(1, 2 ** 31)
    tavro = os.path.abspath(os.path.join(args.build, "tavro"))
    if not os.access(tavro, os.X_OK):
        print("soak: no program at %s (build it first)" % tavro)
        return 2
    print("soak: %s for %g s, %d job(s), seed %d" % (tavro, args.seconds, args.jobs, args.seed))
    sys.stdout.flush()
    stats = {"sessions": 0, "lines": 0, "dumps": 0, "matches": {}}
    lock, stop = threading.Lock(), threading.Event()
    deadline = time.monotonic() + args.seconds
    started = time.monotonic()
    threads = [threading.Thread(target=worker, args=(args, tavro, i, deadline, stats, lock, stop))
               for i in range(args.jobs)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.monotonic() - started
    print("soak: %d sessions, %d script lines, %d dumps in %.0f s" %
          (stats["sessions"], stats["lines"], stats["dumps"], elapsed))
    print("soak: sessions that reached a match of game type 0, 1, 2: %s" %
          ", ".join(str(stats["matches"].get(t, 0)) for t in (0, 1, 2)))
    if stop.is_set():
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
