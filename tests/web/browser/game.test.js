// The web build in Debian's Chromium, headless, in a phone's shape (360 x 640 at device pixel
// ratio 2, touch and mobile on), played with touches over a local server. Time is simulated: the
// page runs with ?clock=manual and the tests step it with tavroAdvance, as the runner's `wait`.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const h = require('./harness.js');

const NATIVE = process.env.TAVRO_NATIVE || path.join(h.ROOT, 'build-test', 'tavro');

// The runner's script for the README's first-stage example.
const README_SCRIPT = ['wait 0.5', 'tap 160 266', 'wait 1.5', 'tap 160 240', 'wait 3',
  'tap 40 82', 'wait 0.5'];

// Runs script lines in the native headless runner on a fresh store; returns its dump lines.
function native(lines, seed = 1) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-web-'));
  try {
    const r = spawnSync(NATIVE, ['--headless', '--script', '-', '--store', path.join(dir, 's.txt'),
      '--seed', String(seed)], {
      input: lines.join('\n') + '\n', encoding: 'utf8',
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy',
        LANGUAGE: 'ja', LC_ALL: 'ja_JP.UTF-8', LANG: 'ja_JP.UTF-8' },
    });
    assert.equal(r.status, 0, r.stderr);
    return r.stdout.trim().split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Plays runner lines on the page: waits step simulated time, taps are touches on the screen.
async function play(page, lines) {
  for (const line of lines) {
    const [cmd, ...a] = line.split(/\s+/);
    if (cmd === 'wait') await h.wait(page, Number(a[0]));
    else if (cmd === 'tap') await h.tap(page, Number(a[0]), Number(a[1]));
    else throw new Error('unknown line ' + line);
  }
}

// What only a headless run reports (its recorded audio requests) is left out of comparisons.
function comparable(d) {
  const { audio, music, ...rest } = d;
  return rest;
}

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

test('the title appears, drawn, with the tall design area of a phone', async () => {
  const { ctx, page, log } = await h.openGame(browser, server);
  await h.wait(page, 0.5);
  const d = await h.dump(page);
  assert.equal(d.scene, 'title');
  assert.deepEqual(d.design, { width: 320, height: 568 });
  assert.equal(d.title.menuEnabled, true);
  // The canvas covers the viewport at the device's pixels, and shows more than one colour.
  const px = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
  });
  assert.deepEqual(px, { w: 720, h: 1280, cssW: 360, cssH: 640 });
  const shot = await page.screenshot();
  assert.ok(shot.length > 20000, 'a drawn title, not a blank page');
  assert.ok(log.includes('host_call:loadAdmobView'), 'the host logs to the console: ' + log.join('|'));
  assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  await ctx.close();
});

test("the README's first stage played with touches dumps what the native runner dumps", async () => {
  const [want] = native([...README_SCRIPT, 'dump']);
  const { ctx, page } = await h.openGame(browser, server, { query: 'clock=manual&seed=1' });
  await play(page, README_SCRIPT);
  const got = await h.dump(page);
  assert.equal(got.scene, 'main');
  assert.equal(got.cards.filter((c) => c.state === 1).length, 1, 'one card turned up');
  assert.deepEqual(comparable(got), comparable(want));
  await ctx.close();
});

// Mean difference per channel (0-255) of two PNGs over the design area's grid of points; each is
// sampled where that point lies in it (the design area is fitted whole and centred).
async function designDiff(page, pngA, pngB, design, region) {
  return page.evaluate(async ({ a, b, design, region }) => {
    async function pixels(b64) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    }
    const A = await pixels(a), B = await pixels(b);
    function at(P, x, y) {
      const s = Math.min(P.w / design.width, P.h / design.height);
      const ox = (P.w - design.width * s) / 2, oy = (P.h - design.height * s) / 2;
      const px = Math.floor(ox + x * s), py = Math.floor(oy + (design.height - y) * s);
      const i = (py * P.w + px) * 4;
      return [P.d[i], P.d[i + 1], P.d[i + 2]];
    }
    let sum = 0, n = 0, inkA = 0, inkB = 0;
    for (let y = region.y0; y <= region.y1; y += 1) {
      for (let x = region.x0; x <= region.x1; x += 1) {
        const p = at(A, x + 0.5, y + 0.5), q = at(B, x + 0.5, y + 0.5);
        for (let k = 0; k < 3; k++) sum += Math.abs(p[k] - q[k]);
        n += 3;
        if (p[0] + p[1] + p[2] < 200) inkA++;
        if (q[0] + q[1] + q[2] < 200) inkB++;
      }
    }
    return { mean: sum / n, inkA, inkB };
  }, { a: pngA.toString('base64'), b: pngB.toString('base64'), design, region });
}

test('the settings show their Japanese labels drawn as in the native shot', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tavro-web-'));
  const shotFile = path.join(dir, 'settings.png');
  const lines = ['wait 0.5', 'tap 90 106.5', 'wait 1'];
  native([...lines, `shot ${shotFile}`]);
  const nativeShot = fs.readFileSync(shotFile);
  fs.rmSync(dir, { recursive: true, force: true });

  const { ctx, page, log } = await h.openGame(browser, server);
  await play(page, lines);
  const d = await h.dump(page);
  assert.equal(d.title.overlayState, 1, 'the settings are open');
  const webShot = await page.screenshot();
  // The whole settings panel, and the headings' lines in it, where the labels' dark ink is.
  const panel = await designDiff(page, webShot, nativeShot, d.design, { x0: 20, x1: 300, y0: 60, y1: 500 });
  assert.ok(panel.mean < 12, `the settings look as in the native shot (mean difference ${panel.mean})`);
  assert.ok(panel.inkB > 500, 'the native shot has dark label ink');
  assert.ok(Math.abs(panel.inkA - panel.inkB) < 0.25 * panel.inkB,
    `as much label ink as natively (${panel.inkA} vs ${panel.inkB})`);
  assert.ok(!log.some((l) => l.startsWith('text_missing_glyph')), log.join('\n'));
  await ctx.close();
});

// What the page fetched for the game: the files stored compressed where the browser unpacks
// them, the plain ones where it cannot; the game starts either way, and gets all its files.
const GAME_FILES = ['page.js', 'tavro.js', 'tavro.wasm', 'tavro.data', 'tavro-play.pack', 'tavro-music.pack'];
for (const [name, unpacks, want, not] of [
  ['a browser that unpacks gzip', true, GAME_FILES.map((f) => f + '.gz'), GAME_FILES],
  ['a browser without DecompressionStream', false, GAME_FILES, GAME_FILES.map((f) => f + '.gz')],
]) {
  test(`${name} loads the game from ${want.slice(1, 4).join(', ')} and the rest behind it`, async () => {
    const own = await h.startServer();
    const ctx = await browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
    if (!unpacks) await ctx.addInitScript(() => { delete window.DecompressionStream; });
    const { page, log } = await h.openGame(browser, own, { context: ctx });
    await h.wait(page, 0.5);
    assert.equal((await h.dump(page)).scene, 'title');
    const fetched = Object.keys(own.sent).map((f) => f.replace(/^\//, ''));
    for (const f of want) assert.ok(fetched.includes(f), `${f} fetched: ${fetched.join(' ')}`);
    for (const f of not) assert.ok(!fetched.includes(f), `${f} not fetched: ${fetched.join(' ')}`);
    assert.ok(!log.some((l) => l.startsWith('pageerror') || l.startsWith('load_error')), log.join('\n'));
    await ctx.close();
    await own.stop();
  });
}

test("the label font's licence text ships in the data file and beside the page", async () => {
  const { ctx, page } = await h.openGame(browser, server);
  const texts = await page.evaluate(async () => ({
    data: FS.readFile('/assets/fonts/LICENSE-OFL-1.1.txt', { encoding: 'utf8' }),
    page: await (await fetch('font-license.txt')).text(),
  }));
  for (const [where, text] of Object.entries(texts)) {
    assert.match(text, /SIL OPEN FONT LICENSE Version 1\.1/, where);
    // The whole licence: its permissions, conditions and disclaimer, and the font's copyright.
    for (const part of ['PERMISSION & CONDITIONS', 'TERMINATION', 'DISCLAIMER', 'Adobe']) {
      assert.ok(text.includes(part), `${where} holds "${part}"`);
    }
    assert.ok(text.length > 4000, `${where}: ${text.length} characters`);
  }
  assert.equal(texts.page, texts.data);
  await ctx.close();
});

test('the back key (Escape) opens the pause menu in a stage', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  await play(page, README_SCRIPT.slice(0, 5));
  assert.equal((await h.dump(page)).phase, 3);
  await page.keyboard.press('Escape');
  await h.wait(page, 0.5);
  assert.equal((await h.dump(page)).phase, 8, 'the pause menu');
  // The phone's back navigation is the same key: it closes the menu again.
  await page.goBack();
  await h.wait(page, 0.5);
  const d = await h.dump(page);
  assert.equal(d.phase, 3, 'back to play');
  assert.equal(d.scene, 'main', 'still the game, not the previous page');
  await ctx.close();
});

test('a hidden page stops the stage clock and a shown page resumes it', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  await play(page, README_SCRIPT.slice(0, 5));
  await h.wait(page, 2);
  const before = (await h.dump(page)).timeLeft;
  const setHidden = (hidden) => page.evaluate((hid) => {
    Object.defineProperty(document, 'hidden', { value: hid, configurable: true });
    Object.defineProperty(document, 'visibilityState',
      { value: hid ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await h.wait(page, 5);
  let d = await h.dump(page);
  assert.equal(d.animating, false);
  assert.equal(d.timeLeft, before, 'the clock stands still while hidden');
  await setHidden(false);
  await h.wait(page, 3);
  d = await h.dump(page);
  assert.equal(d.animating, true);
  assert.equal(d.timeLeft, before - 3, 'the clock goes on once shown');
  await ctx.close();
});

test('the store survives a reload', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  await h.wait(page, 0.5);
  await h.tap(page, 230, 106.5);  // the sound switch: off
  await h.wait(page, 0.5);
  assert.equal((await h.dump(page)).store.settingFlag, 2);
  // The page writes the store through to IndexedDB by itself after a flush. Wait for the file
  // there to hold the change: a "synced" event may still be the one of the title's first save.
  await page.waitForFunction(() => new Promise((ok) => {
    const open = indexedDB.open('/tavro');
    open.onerror = () => ok(false);
    open.onsuccess = () => {
      const db = open.result;
      const done = (v) => { db.close(); ok(v); };
      try {
        const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
          .get('/tavro/store.txt');
        get.onsuccess = () => done(!!get.result &&
          new TextDecoder().decode(get.result.contents).includes('settingFlag=2'));
        get.onerror = () => done(false);
      } catch (e) {
        done(false);
      }
    };
  }), null, { timeout: 20000 });
  await page.reload();
  await page.waitForFunction(() => typeof window.tavroDump === 'function');
  await h.wait(page, 0.5);
  const d = await h.dump(page);
  assert.equal(d.store.settingFlag, 2, 'sound stays off');
  assert.equal(d.store.StartUpCount, 2, 'the second entry to the title');
  assert.equal(d.manager.soundOn, false);
  await ctx.close();
});

test('a second tab of the game reads the store and leaves the saving to the first', async () => {
  const first = await h.openGame(browser, server);
  const second = await h.openGame(browser, server, { context: first.ctx });
  const inUse = (log) => log.some((l) => l.includes('store_in_use:/tavro/store.txt'));
  assert.equal(inUse(first.log), false, 'the first tab holds the store');
  assert.equal(inUse(second.log), true, 'the second tab is told the store is in use');
  await h.wait(second.page, 0.5);
  await h.tap(second.page, 230, 106.5);  // the sound switch: off, in the second tab only
  await h.wait(second.page, 0.5);
  assert.equal((await h.dump(second.page)).manager.soundOn, false);
  await second.page.close();
  await first.page.close();
  // With both tabs gone the next one holds the store again, and the second tab saved nothing.
  const third = await h.openGame(browser, server, { context: first.ctx });
  await h.wait(third.page, 0.5);
  assert.equal(inUse(third.log), false);
  assert.equal((await h.dump(third.page)).manager.soundOn, true, 'sound is still on');
  await first.ctx.close();
});

test('the page neither scrolls nor zooms on touch', async () => {
  const { ctx, page } = await h.openGame(browser, server);
  await h.wait(page, 0.5);
  const cdp = await ctx.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  // A swipe up and a pull down, a two-finger pinch outwards and a double tap.
  for (const [from, to] of [[[180, 500], [180, 100]], [[180, 100], [180, 600]]]) {
    await touch('touchStart', [from]);
    for (let i = 1; i <= 8; i++) {
      await touch('touchMove', [[from[0] + (to[0] - from[0]) * i / 8, from[1] + (to[1] - from[1]) * i / 8]]);
    }
    await touch('touchEnd', []);
  }
  await touch('touchStart', [[170, 320], [190, 320]]);
  for (let i = 1; i <= 8; i++) await touch('touchMove', [[170 - 15 * i, 320], [190 + 15 * i, 320]]);
  await touch('touchEnd', []);
  await page.touchscreen.tap(180, 560);
  await page.touchscreen.tap(180, 560);
  const view = await page.evaluate(() => ({
    scrollX: window.scrollX, scrollY: window.scrollY, scale: window.visualViewport.scale,
    top: document.scrollingElement.scrollTop, selected: String(window.getSelection()),
    touchAction: getComputedStyle(document.getElementById('canvas')).touchAction,
    userSelect: getComputedStyle(document.body).userSelect,
  }));
  assert.deepEqual(view, { scrollX: 0, scrollY: 0, scale: 1, top: 0, selected: '',
    touchAction: 'none', userSelect: 'none' });
  await ctx.close();
});

test('a landscape phone shows the portrait table letterboxed', async () => {
  const phone = { ...h.PHONE, viewport: { width: 640, height: 360 } };
  const { ctx, page } = await h.openGame(browser, server, { phone });
  await h.wait(page, 0.5);
  const d = await h.dump(page);
  assert.deepEqual(d.design, { width: 320, height: 480 }, 'a 720 px high frame gets the short area');
  const shot = await page.screenshot();
  const bars = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = (x, y) => Array.from(g.getImageData(x, y, 1, 1).data.slice(0, 3));
    return { left: px(20, img.height / 2), centre: px(img.width / 2, img.height / 2),
      right: px(img.width - 20, img.height / 2) };
  }, shot.toString('base64'));
  assert.deepEqual(bars.left, [0, 0, 0], 'a black border at the left');
  assert.deepEqual(bars.right, [0, 0, 0], 'and at the right');
  assert.notDeepEqual(bars.centre, [0, 0, 0], 'the table between them');
  await ctx.close();
});

test('after the first touch the game is heard', async () => {
  const ctx = await browser.newContext(h.PHONE);
  // Listens to everything that reaches the speakers.
  await ctx.addInitScript(() => {
    const connect = AudioNode.prototype.connect;
    window.tavroLevels = [];
    AudioNode.prototype.connect = function (dest, ...rest) {
      if (dest instanceof AudioDestinationNode && !this.context.tavroAnalyser) {
        const a = this.context.createAnalyser();
        a.fftSize = 2048;
        this.context.tavroAnalyser = a;
        window.tavroAudio = this.context;
        connect.call(this, a);
      }
      return connect.call(this, dest, ...rest);
    };
    window.tavroPeak = () => {
      const ctx = window.tavroAudio;
      if (!ctx || !ctx.tavroAnalyser) return 0;
      const buf = new Float32Array(2048);
      ctx.tavroAnalyser.getFloatTimeDomainData(buf);
      return buf.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    };
  });
  const { page } = await h.openGame(browser, server, { context: ctx, query: 'seed=1' });
  await page.waitForFunction(() => JSON.parse(window.tavroDump()).scene === 'title');
  // The first touch: on the empty table below the menu, so the title stays as it is.
  const p = await h.designToPage(page, 160, 40);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForFunction(() => window.tavroAudio && window.tavroAudio.state === 'running',
    null, { timeout: 10000 });
  await page.waitForFunction(() => window.tavroPeak() > 0.01, null, { timeout: 15000 });
  // The match's music is decoded while the title plays, not when the first turn starts it.
  await page.waitForFunction(() => window.tavroAudioInfo().sounds['/assets/ogg/main.ogg'] > 30,
    null, { timeout: 15000 });
  assert.equal(JSON.parse(await page.evaluate(() => window.tavroDump())).scene, 'title');
  await ctx.close();
});

test('the service worker serves a reload with the server stopped', async () => {
  const own = await h.startServer();
  const ctx = await browser.newContext(h.PHONE);
  const page = await ctx.newPage();
  await page.goto(own.url);
  await page.waitForFunction(() => typeof window.tavroDump === 'function', null, { timeout: 60000 });
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null ||
    (location.reload(), false), null, { timeout: 30000 }).catch(() => {});
  await page.waitForFunction(() => typeof window.tavroDump === 'function', null, { timeout: 60000 });
  await own.stop();
  await page.reload();
  await page.waitForFunction(() => typeof window.tavroDump === 'function' &&
    JSON.parse(window.tavroDump()).scene === 'title', null, { timeout: 60000 });
  const offline = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  assert.ok(offline, 'the page is served by the service worker');
  await ctx.close();
});
