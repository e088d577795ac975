// The game in the two other engines a phone may run it in: Firefox ESR (headless, WebDriver BiDi)
// and WebKitGTK (the engine of every iPhone browser; MiniBrowser under Xvfb, W3C WebDriver). Each
// gets the core checks: the title drawn as Chromium draws it, a tap turns a card, stage 1 played to
// its clear, the store over a reload, sound after a gesture, and no error on the console. Time is
// simulated (?clock=manual) and stepped with tavroAdvance, as in the Chromium tests.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness.js');
const e = require('./engines.js');

// Pair keys of card ids: a rank of any suit, or the one joker.
const pairKey = (id) => (id < 52 ? id % 13 : id - 39);

let site, server, chromium;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(h.WEB, 'tavro.wasm')), 'build-web/ is built (tools/web/build.sh)');
  site = e.stagedSite(h.WEB, fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-engines-')));
  server = await h.startServer(site);
  chromium = await h.launchBrowser();
});
test.after(async () => {
  if (chromium) await chromium.close();
  if (server) await server.stop();
  if (site) fs.rmSync(site, { recursive: true, force: true });
});

// Console errors of every page a driver showed.
const seenErrors = new Map();
async function collect(driven) {
  seenErrors.set(driven, [...(seenErrors.get(driven) || []), ...await driven.errors()]);
}
// The Chromium reference is a Japanese phone, while the other engines run in the machine's locale:
// every page is asked for Japanese so that all of them draw the same title.
async function open(driven, query = 'clock=manual&seed=1&lang=ja') {
  if (process.env.TAVRO_TRACE) console.error('open', query);
  await collect(driven);
  await driven.goto(server.url + '?' + query);
  await driven.waitFor(() => typeof window.tavroDump === 'function' && window.tavroDump().length > 0);
}
const dump = async (driven) => JSON.parse(await driven.evaluate(() => window.tavroDump()));
const wait = (driven, s) => driven.evaluate((s) => { window.tavroAdvance(s); return true; }, s);
async function tap(driven, x, y) {
  const p = await e.designToPage(driven, x, y);
  await driven.click(p.x, p.y);
}
// A title button where the title shows it (the tall and the short design area differ).
async function tapTitleButton(driven, tag) {
  const b = (await dump(driven)).title.buttons.find((x) => x.tag === tag);
  assert.ok(b, `title button ${tag}`);
  await tap(driven, b.x, b.y);
}
const STAGE_MODE = 20, SOUND = 11;
// Stage mode from the title, the tutorial's page put away: the first turn waits for the player.
async function toStageOne(driven) {
  await wait(driven, 0.5);
  await tapTitleButton(driven, STAGE_MODE);
  await wait(driven, 1.5);
  await tap(driven, 160, 240);
  await wait(driven, 3);
}

// TAVRO_ENGINES=firefox (or webkit) runs one of them alone.
for (const engine of (process.env.TAVRO_ENGINES || 'firefox,webkit').split(',')) {
  test(`${engine}: the core checks`, async (t) => {
    const driven = await e[engine]();
    t.after(() => driven.close());

    await t.test('the title is drawn as Chromium draws it', async () => {
      await open(driven);
      await wait(driven, 0.5);
      const d = await dump(driven);
      assert.equal(d.scene, 'title');
      const view = await driven.evaluate(() => ({ w: innerWidth, h: innerHeight, ratio: devicePixelRatio }));
      const ctx = await chromium.newContext({ ...h.PHONE, viewport: { width: view.w, height: view.h },
        deviceScaleFactor: view.ratio });
      const ref = await h.openGame(chromium, server, { context: ctx });
      await h.wait(ref.page, 0.5);
      const want = await ref.page.screenshot();
      const got = await driven.screenshot();
      fs.writeFileSync(path.join(os.tmpdir(), `tavro-title-${engine}.png`), got);
      const diff = await e.designDiff(ref.page, got, want, d.design,
        { x0: 0, x1: d.design.width - 1, y0: 0, y1: d.design.height - 1 });
      const blocks = await e.blackBlocks(ref.page, got, d.design, 8);
      await ctx.close();
      assert.deepEqual(blocks, [], 'every part of the table is drawn');
      assert.ok(diff.mean < 10, `as in Chromium (mean difference ${diff.mean.toFixed(2)})`);
    });

    await t.test('a tap turns a card with its sound, and stage 1 is played to its clear', async () => {
      await toStageOne(driven);
      let d = await dump(driven);
      assert.equal(d.phase, 3, 'the player to move');
      // The taps on the title were the gesture: the sound runs, its effects are decoded.
      await driven.waitFor(() => window.tavroAudioInfo().state === 'running', null, 10000);
      await driven.waitFor(() => window.tavroAudioInfo().sounds['/assets/audio/SE_throw.wav'] > 0, null, 10000);
      const byKey = new Map();
      for (const c of d.cards) byKey.set(pairKey(c.id), [...(byKey.get(pairKey(c.id)) || []), c]);
      let first = true;
      for (const [a, b] of byKey.values()) {
        const starts = await driven.evaluate(() => window.tavroAudioInfo().effectStarts);
        await tap(driven, a.x, a.y);
        await wait(driven, 1 / 60);
        if (first) {
          d = await dump(driven);
          assert.equal(d.cards.filter((c) => c.state === 1).length, 1, 'one card turned up');
          const info = await driven.evaluate(() => window.tavroAudioInfo());
          assert.equal(info.unlocked, true, JSON.stringify(info));
          assert.equal(info.effectStarts, starts + 1, `its sound started with it: ${JSON.stringify(info)}`);
          first = false;
        }
        await wait(driven, 0.5);
        await tap(driven, b.x, b.y);
        await wait(driven, 1.2);
      }
      await wait(driven, 3);
      d = await dump(driven);
      assert.equal(d.remain, 0, 'every pair taken');
      assert.equal(d.store.ClearStage, 1, 'stage 1 is cleared and stored');
    });

    await t.test('the store survives a reload', async () => {
      await open(driven);
      await wait(driven, 0.5);
      const before = await dump(driven);
      await tapTitleButton(driven, SOUND);  // the sound switch: off
      await wait(driven, 0.5);
      assert.equal((await dump(driven)).store.settingFlag, 2);
      // Written through to IndexedDB once the page says it has synced the change.
      await driven.waitFor(() => new Promise((ok) => {
        const req = indexedDB.open('/tavro');
        req.onerror = () => ok(false);
        req.onsuccess = () => {
          const db = req.result;
          try {
            const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get('/tavro/store.txt');
            get.onsuccess = () => { db.close(); ok(!!get.result && new TextDecoder().decode(get.result.contents).includes('settingFlag=2')); };
            get.onerror = () => { db.close(); ok(false); };
          } catch (err) { db.close(); ok(false); }
        };
      }), null, 20000);
      await collect(driven);
      await driven.reload();
      await driven.waitFor(() => typeof window.tavroDump === 'function' && window.tavroDump().length > 0);
      await wait(driven, 0.5);
      const d = await dump(driven);
      assert.equal(d.store.settingFlag, 2, 'sound stays off');
      assert.equal(d.store.ClearStage, 1, 'the cleared stage is still there');
      assert.equal(d.store.StartUpCount, before.store.StartUpCount + 1, 'one more entry to the title');
    });

    await t.test('no error reached the console', async () => {
      await collect(driven);
      assert.deepEqual(seenErrors.get(driven), []);
    });
  });
}
