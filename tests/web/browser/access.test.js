// The page for a player who cannot see it, in Debian's Chromium: the canvas is a named
// application inside the page's main landmark, the game speaks through two live regions, axe-core
// finds nothing of level A or AA (but what is listed below, with why), a player who hears only
// the live regions and presses only keys clears the first stage and plays a COM match, and a page
// that asks for reduced motion plays the README's first stage to the same dump.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');

// The README's first stage, as the runner's lines.
const README_SCRIPT = ['wait 0.5', 'tap 160 266', 'wait 1.5', 'tap 160 240', 'wait 3',
  'tap 40 82', 'wait 0.5'];

// Rules of axe-core of level A or AA that the page breaks on purpose, each with its reason.
const ALLOWED = {
  // A phone game fills the screen and is played by touch: pinching would only move the table
  // away under the player's fingers; the table's own pictures are drawn for a phone's size.
  'meta-viewport': 'the game keeps its size; zoom would move the table under the fingers',
};

let server, browser;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(h.WEB, 'tavro.wasm')), 'build-web/ is built (tools/web/build.sh)');
  server = await h.startServer();
  browser = await h.launchBrowser();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

// An English phone: the words the blind player understands are English ones.
const ENGLISH_PHONE = { ...h.PHONE, locale: 'en-US' };

async function play(page, lines) {
  for (const line of lines) {
    const [cmd, ...a] = line.split(/\s+/);
    if (cmd === 'wait') await h.wait(page, Number(a[0]));
    else if (cmd === 'tap') await h.tap(page, Number(a[0]), Number(a[1]));
  }
}

test('the accessibility tree holds the canvas as a named application and the live regions', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  const cdp = await ctx.newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const value = (p) => (p ? p.value : undefined);
  const prop = (n, name) => value(((n.properties || []).find((p) => p.name === name) || {}).value);
  const app = nodes.find((n) => value(n.role) === 'application');
  assert.ok(app, 'an application in the tree');
  assert.equal(value(app.name), 'Tavro');
  assert.ok(nodes.some((n) => value(n.role) === 'main'), 'the main landmark');
  const live = nodes.filter((n) => prop(n, 'live'));
  assert.deepEqual(live.map((n) => prop(n, 'live')).filter((v, i, a) => a.indexOf(v) === i).sort(),
    ['assertive', 'polite']);
  // The game has spoken: the title's opening is in the polite region.
  await h.wait(page, 0.5);
  const said = await page.evaluate(() => document.getElementById('announce-polite').textContent);
  assert.match(said, /タヴロ。タイトル画面。/);
  await ctx.close();
});

test('axe-core finds no violation of level A or AA on the title but those listed', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  await h.wait(page, 0.5);
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
  }));
  const found = result.violations.map((v) => v.id).filter((id) => !ALLOWED[id]);
  assert.deepEqual(found, [], JSON.stringify(result.violations.map((v) => ({ id: v.id, help: v.help,
    nodes: v.nodes.map((n) => n.html) })), null, 1));
  await ctx.close();
});

test('a page that asks for reduced motion plays the first stage to the dump of a moving one', async () => {
  const normal = await h.openGame(browser, server);
  await play(normal.page, README_SCRIPT);
  const moving = await h.dump(normal.page);
  await normal.ctx.close();
  const ctx = await browser.newContext({ ...h.PHONE, reducedMotion: 'reduce' });
  const reduced = await h.openGame(browser, server, { context: ctx });
  assert.ok(await reduced.page.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches));
  // During the deal no card is seen between where it starts and where it lands.
  await play(reduced.page, README_SCRIPT);
  const still = await h.dump(reduced.page);
  assert.equal(still.scene, 'main');
  assert.deepEqual(still, moving);
  await ctx.close();
});

// A player who hears only what the live regions say and presses only keys.
class BlindPlayer {
  constructor(page) {
    this.page = page;
    this.all = [];
    this.focus = '';
    this.focusCard = -1;
    this.total = 0;
    this.perRow = 0;
    this.places = new Map();
    this.known = new Map();
    this.taken = new Set();
    this.comTurned = [];
    this.lastTurned = '';
    this.pairSaid = false;
    this.yourTurn = false;
  }

  // Every line the regions are given, in order, from now on.
  async start() {
    await this.page.evaluate(() => {
      window.heard = [];
      const watch = new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) window.heard.push(n.textContent);
      });
      for (const id of ['announce-polite', 'announce-assertive']) {
        watch.observe(document.getElementById(id), { childList: true });
      }
    });
  }

  async listen(seconds = 0.05) {
    await h.wait(this.page, seconds);
    const lines = await this.page.evaluate(() => window.heard.splice(0));
    for (const line of lines) this.hear(line);
    return lines;
  }

  async key(k) {
    const names = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
      enter: 'Enter' };
    await this.page.keyboard.press(names[k]);
  }

  async awaitLine(words, seconds) {
    for (let t = 0; t < seconds; t += 0.1) {
      if ((await this.listen(0.1)).some((l) => l.includes(words))) return true;
    }
    return false;
  }

  // Presses what the ring is on until the words are said: a screen still sliding in takes no
  // press yet.
  async pressUntil(words, tries = 10) {
    for (let i = 0; i < tries; i++) {
      await this.key('enter');
      if (await this.awaitLine(words, 0.5)) return true;
    }
    return false;
  }

  async seekButton(words) {
    const keys = ['down', 'down', 'down', 'down', 'down', 'up', 'up', 'up', 'up', 'up', 'up'];
    for (const k of keys) {
      if (this.focus.startsWith(words)) return true;
      await this.key(k);
      await this.listen();
    }
    return this.focus.startsWith(words);
  }

  async seekCard(n) {
    for (let i = 0; i < 3 && this.focusCard < 0; i++) {
      await this.key('up');
      await this.listen();
    }
    if (this.perRow <= 0) return false;
    const want = { row: Math.floor((n - 1) / this.perRow) + 1, column: ((n - 1) % this.perRow) + 1 };
    const tried = new Set();
    for (let step = 0; step < 60; step++) {
      if (this.focusCard === n) return true;
      if (this.focusCard < 0) return false;
      const at = this.places.get(this.focusCard);
      const order = [];
      if (at.row < want.row) order.push('down');
      if (at.row > want.row) order.push('up');
      if (at.column < want.column) order.push('right');
      if (at.column > want.column) order.push('left');
      order.push('down', 'up', 'right', 'left');
      const chosen = order.find((k) => !tried.has(this.focusCard + k));
      if (!chosen) return false;
      tried.add(this.focusCard + chosen);
      await this.key(chosen);
      await this.listen();
    }
    return false;
  }

  async turn(n) {
    if (!(await this.seekCard(n))) return null;
    this.lastTurned = '';
    await this.key('enter');
    for (let i = 0; i < 20 && !this.lastTurned; i++) await this.listen(0.05);
    if (!this.lastTurned) return null;
    this.known.set(n, this.lastTurned);
    return this.lastTurned;
  }

  static rankOf(name) {
    const s = name.toLowerCase();
    return s.includes('joker') ? s : s.split(' ')[0];
  }

  knownPair() {
    const byRank = new Map();
    for (const [n, name] of this.known) {
      if (this.taken.has(n)) continue;
      const r = BlindPlayer.rankOf(name);
      if (byRank.has(r)) return [byRank.get(r), n];
      byRank.set(r, n);
    }
    return null;
  }

  unknownCard() {
    for (let n = 1; n <= this.total; n++) if (!this.known.has(n) && !this.taken.has(n)) return n;
    return -1;
  }

  async playTurn() {
    const pair = this.knownPair();
    const first = pair ? pair[0] : this.unknownCard();
    if (first < 0) return false;
    const a = await this.turn(first);
    if (!a) return false;
    let second = pair ? pair[1] : -1;
    if (second < 0) {
      for (const [n, name] of this.known) {
        if (n !== first && !this.taken.has(n) && BlindPlayer.rankOf(name) === BlindPlayer.rankOf(a)) second = n;
      }
    }
    if (second < 0) second = this.unknownCard();
    if (second < 0) return false;
    this.pairSaid = false;
    if (!(await this.turn(second))) return false;
    for (let i = 0; i < 20 && !this.pairSaid; i++) await this.listen(0.05);
    if (this.pairSaid) {
      this.taken.add(first);
      this.taken.add(second);
    } else {
      await this.listen(1.2);
    }
    return true;
  }

  hear(line) {
    this.all.push(line);
    let m = line.match(/^Card (\d+) of (\d+), row (\d+), column (\d+), face (down|up)/);
    if (m) {
      this.focusCard = Number(m[1]);
      this.total = Number(m[2]);
      const p = { row: Number(m[3]), column: Number(m[4]) };
      this.places.set(this.focusCard, p);
      if (p.row > 1) this.perRow = (this.focusCard - p.column) / (p.row - 1);
      if (p.row === 1 && p.column > this.perRow) this.perRow = p.column;
      this.focus = line;
      return;
    }
    m = line.match(/^((Ace|Two|Three|Four|Five|Six|Seven|Eight|Nine|Ten|Jack|Queen|King) of (spades|hearts|clubs|diamonds)|(Red|Black) joker)(\. No pair\..*)?$/);
    if (m) {
      this.lastTurned = m[1];
      return;
    }
    m = line.match(/^The CPU turns card (\d+): (\w+ of \w+|\w+ joker)/);
    if (m) {
      this.known.set(Number(m[1]), m[2]);
      this.comTurned.push(Number(m[1]));
      return;
    }
    if (line.startsWith('A pair for the CPU')) for (const n of this.comTurned) this.taken.add(n);
    if (line.startsWith('A pair')) this.pairSaid = true;
    if (line.includes('turn.') || line.startsWith('A pair')) this.comTurned = [];
    if (line === 'Your turn.') this.yourTurn = true;
    if (line.includes("'s turn.")) this.yourTurn = false;
    if (line.startsWith('Stage ') || line.startsWith('Round ') || line.startsWith('A match')) {
      this.known.clear();
      this.taken.clear();
      this.yourTurn = false;
    }
    if (line.includes('button') || line.startsWith('Page')) {
      this.focus = line;
      this.focusCard = -1;
    }
  }

  // Turns the pages of the tutorial in front (its opening already said) until play begins.
  async throughTutorial() {
    for (let i = 0; i < 6 && !this.yourTurn; i++) {
      await this.key('enter');
      await this.awaitLine('Your turn.', 1.5);
    }
    return this.yourTurn;
  }
}

test('a player who only hears the live regions and presses keys clears stage 1 and plays a COM match', async () => {
  const { ctx, page } = await h.openGame(browser, server, { phone: ENGLISH_PHONE,
    query: 'clock=manual&seed=7' });
  const p = new BlindPlayer(page);
  await p.start();
  // The title's opening was said before the player listened; the ring's first word follows.
  assert.ok(await p.seekButton('Stage mode button'), p.all.join('\n'));
  assert.ok(await p.pressUntil('How to play'), p.all.join('\n'));
  assert.ok(await p.throughTutorial(), p.all.join('\n'));
  // The stage and its limit are said as its cards are dealt.
  assert.ok(p.all.includes('Stage 1. Time limit 180 seconds.'), p.all.join('\n'));
  let cleared = false;
  for (let turn = 0; turn < 40 && !cleared; turn++) {
    assert.ok(await p.playTurn(), p.all.join('\n'));
    cleared = p.all.includes('Stage 1 cleared!');
  }
  assert.ok(cleared, p.all.join('\n'));
  assert.equal((await h.dump(page)).store.ClearStage, 1);

  // Back to the title through the pause menu, then a match against the COM.
  assert.ok(p.focus.startsWith('Next stage button') || await p.awaitLine('Next stage button', 4),
    p.all.join('\n'));
  // The outcome goes on at a press once it has been on show for a moment.
  assert.ok(await p.pressUntil('Stage 2.') && await p.awaitLine('Your turn.', 6), p.all.join('\n'));
  await page.keyboard.press('Escape');
  assert.ok(await p.awaitLine('Pause menu', 2), p.all.join('\n'));
  assert.ok(await p.seekButton('Back to the title button'), p.all.join('\n'));
  assert.ok(await p.pressUntil('Title screen'), p.all.join('\n'));
  assert.ok(await p.seekButton('Play against the CPU button'), p.all.join('\n'));
  assert.ok(await p.pressUntil('How to play'), p.all.join('\n'));
  assert.ok(await p.throughTutorial(), p.all.join('\n'));
  assert.ok(p.all.includes('A match against the CPU, best of three. Round 1.'), p.all.join('\n'));
  let result = '';
  for (let step = 0; step < 600 && !result; step++) {
    await p.listen(0.1);
    result = p.all.find((l) => /^(You win the match!|The CPU wins the match\.|The match is a draw\.)$/.test(l)) || '';
    if (result) break;
    if (p.focus.startsWith('Go on button')) {
      await p.key('enter');
      await p.listen(0.5);
    } else if (p.yourTurn) {
      assert.ok(await p.playTurn(), p.all.join('\n'));
    }
  }
  assert.match(result, /^(You win the match!|The CPU wins the match\.|The match is a draw\.)$/, p.all.join('\n'));
  await ctx.close();
});
