// How the page feels on a phone, in Debian's Chromium: the whole table drawn without WebGL at every
// device pixel ratio, a card's sound started in its touch's own task, and the pictures decoded by
// the browser apart from the frames (by the game where the browser cannot).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');
const e = require('./engines.js');

// What a browser without WebGL (a privacy mode, an old phone) gives the page.
function withoutWebGL() {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    if (/webgl/i.test(type)) return null;
    return get.call(this, type, ...rest);
  };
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

for (const ratio of [1, 2, 3]) {
  test(`without WebGL the whole title is drawn, sharp, at device pixel ratio ${ratio}`, async () => {
    const shots = {};
    for (const webgl of [true, false]) {
      const ctx = await browser.newContext({ ...h.PHONE, deviceScaleFactor: ratio });
      if (!webgl) await ctx.addInitScript(withoutWebGL);
      const { page, log } = await h.openGame(browser, server, { context: ctx });
      await h.wait(page, 0.5);
      assert.equal((await h.dump(page)).scene, 'title');
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.width, h: c.height };
      });
      assert.deepEqual(canvas, { w: 360 * ratio, h: 640 * ratio }, 'the canvas has the device pixels');
      if (!webgl) assert.ok(log.some((l) => l.startsWith('renderer_page_canvas:')), log.join('\n'));
      assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
      shots[webgl] = { png: await page.screenshot(), design: (await h.dump(page)).design };
      await ctx.close();
    }
    const page = await browser.newPage();
    const d = shots.false.design;
    // No block of the table is black: the whole design area is drawn.
    const blocks = await e.blackBlocks(page, shots.false.png, d, 16);
    assert.deepEqual(blocks, [], `black blocks (column, row of 16 x 16) without WebGL`);
    // Sharp: sampled at every device pixel of the design area, as WebGL draws it.
    const diff = await e.designDiff(page, shots.false.png, shots.true.png, d,
      { x0: 0, x1: d.width - 1, y0: 0, y1: d.height - 1 }, ratio);
    assert.ok(diff.mean < 6, `without WebGL as with it (mean difference ${diff.mean.toFixed(2)})`);
    await page.close();
  });
}

// Every AudioBufferSourceNode started, with the frame of the page it was started in: the frames
// are the browser's animation frames and the test's steps of simulated time, counted alike.
function countFramesAndStarts() {
  window.tavroFrameSeq = 0;
  window.tavroStarts = [];
  window.tavroTouches = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => { window.tavroFrameSeq++; cb(t); });
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.tavroStarts.push({ frame: window.tavroFrameSeq, loop: this.loop,
      duration: this.buffer ? this.buffer.duration : 0, at: performance.now() });
    return start.apply(this, args);
  };
  for (const type of ['touchstart', 'mousedown']) {
    document.addEventListener(type, (ev) => {
      window.tavroTouches.push({ type, frame: window.tavroFrameSeq, at: ev.timeStamp });
    }, true);
  }
  window.addEventListener('load', () => {
    const wrap = () => {
      if (!window.tavroAdvance || window.tavroAdvance.counted) return setTimeout(wrap, 10);
      const advance = window.tavroAdvance;
      window.tavroAdvance = (s) => { window.tavroFrameSeq++; advance(s); };
      window.tavroAdvance.counted = true;
    };
    wrap();
  });
}

test("a card's sound starts in the task of its touch, before any frame", async () => {
  const ctx = await browser.newContext(h.PHONE);
  await ctx.addInitScript(countFramesAndStarts);
  const { page, log } = await h.openGame(browser, server, { context: ctx });
  await page.waitForFunction(() => window.tavroAdvance && window.tavroAdvance.counted);
  // The first touch unlocks the sound: on the empty table below the menu.
  await h.tap(page, 160, 20);
  await page.waitForFunction(() => window.tavroAudioInfo && window.tavroAudioInfo().state === 'running');
  await h.wait(page, 0.5);
  await h.tap(page, 160, 266);  // stage mode
  await h.wait(page, 1.5);
  await h.tap(page, 160, 240);  // the tutorial's page away
  await h.wait(page, 3);
  // The effects were decoded ahead, as the table was made.
  await page.waitForFunction(() => {
    const s = window.tavroAudioInfo().sounds;
    return s['/assets/audio/SE_throw.wav'] > 0 && s['/assets/audio/SE_flip.wav'] > 0;
  });
  const cards = (await h.dump(page)).cards;
  // The sources started by the time the touch's last listener runs: one on the window added
  // now, after the game's own.
  await page.evaluate(() => window.addEventListener('touchstart', () => {
    window.tavroTouches[window.tavroTouches.length - 1].startsByItsEnd = window.tavroStarts.length;
  }));
  // Two cards of a turn, then, once a miss has been turned back, a third.
  for (const [i, pause] of [[0, 0.5], [1, 3], [2, 0.5]]) {
    const before = await page.evaluate(() => window.tavroStarts.length);
    await h.tap(page, cards[i].x, cards[i].y);
    const r = await page.evaluate(([n, i]) => ({ starts: window.tavroStarts.slice(n),
      touch: window.tavroTouches[window.tavroTouches.length - 1],
      state: JSON.parse(window.tavroDump()).cards[i].state }), [before, i]);
    assert.equal(r.state, 1, `card ${i} turned`);
    const effects = r.starts.filter((s) => !s.loop);
    assert.ok(effects.length >= 1, `card ${i}: an effect started by the touch: ${JSON.stringify(r)}`);
    for (const e of effects) {
      // Neither a browser frame nor a step of simulated time came between.
      assert.equal(e.frame, r.touch.frame, `card ${i}: in no frame after the touch: ${JSON.stringify(r)}`);
      assert.ok(before + r.starts.indexOf(e) < r.touch.startsByItsEnd,
        `card ${i}: while the touch was dispatched: ${JSON.stringify(r)}`);
    }
    await h.wait(page, pause);
  }
  assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  await ctx.close();
});

test('switched off, the page has no running audio and starts no sound', async () => {
  const ctx = await browser.newContext(h.PHONE);
  await ctx.addInitScript(countFramesAndStarts);
  const { page } = await h.openGame(browser, server, { context: ctx });
  await h.tap(page, 160, 20);
  await page.waitForFunction(() => window.tavroAudioInfo && window.tavroAudioInfo().state === 'running');
  await h.wait(page, 0.5);
  assert.equal((await page.evaluate(() => window.tavroAudioInfo())).music, true, 'the title music plays');
  await h.tap(page, 230, 106.5);  // the sound switch: off
  await h.wait(page, 0.5);
  assert.equal((await h.dump(page)).manager.soundOn, false);
  const n = await page.evaluate(() => window.tavroStarts.length);
  // Nothing plays any more: the context is suspended once it has been quiet a while.
  await page.waitForFunction(() => window.tavroAudioInfo().state === 'suspended', null, { timeout: 10000 });
  await h.tap(page, 160, 266);  // stage mode, with its sounds
  await h.wait(page, 1.5);
  await h.tap(page, 160, 240);
  await h.wait(page, 3);
  const card = (await h.dump(page)).cards[0];
  await h.tap(page, card.x, card.y);
  await h.wait(page, 0.5);
  const info = await page.evaluate(() => window.tavroAudioInfo());
  assert.equal(info.state, 'suspended');
  assert.equal(await page.evaluate(() => window.tavroStarts.length), n, 'no sound started');
  await ctx.close();
});

test('a hidden page suspends the sound and a shown one resumes it', async () => {
  const ctx = await browser.newContext(h.PHONE);
  const { page } = await h.openGame(browser, server, { context: ctx });
  await h.tap(page, 160, 20);
  await page.waitForFunction(() => window.tavroAudioInfo && window.tavroAudioInfo().state === 'running');
  await h.wait(page, 0.5);
  await page.waitForFunction(() => window.tavroAudioInfo().music, null, { timeout: 10000 });
  const setHidden = (hidden) => page.evaluate((hid) => {
    Object.defineProperty(document, 'hidden', { value: hid, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hid ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await page.waitForFunction(() => window.tavroAudioInfo().state === 'suspended');
  await setHidden(false);
  await page.waitForFunction(() => window.tavroAudioInfo().state === 'running');
  assert.equal((await page.evaluate(() => window.tavroAudioInfo())).music, true, 'the music goes on');
  await ctx.close();
});

test("a browser that cannot decode the game's sounds gets them from the game's own decoders", async () => {
  const ctx = await browser.newContext(h.PHONE);
  // As an engine without Ogg Vorbis, or without any decoder: every decode fails.
  await ctx.addInitScript(() => {
    BaseAudioContext.prototype.decodeAudioData = function (bytes, ok, fail) {
      const err = new DOMException('no decoder', 'EncodingError');
      if (fail) setTimeout(() => fail(err), 0);
      return Promise.reject(err);
    };
  });
  const { page, log } = await h.openGame(browser, server, { context: ctx });
  await h.tap(page, 160, 20);
  await h.wait(page, 0.5);
  // The title music (Ogg Vorbis) plays, decoded by the game.
  await page.waitForFunction(() => window.tavroAudioInfo && window.tavroAudioInfo().music &&
    window.tavroAudioInfo().sounds['/assets/ogg/title.ogg'] > 20, null, { timeout: 20000 });
  await h.tap(page, 160, 266);
  await h.wait(page, 1.5);
  // And the effects (WAV), as the table is made.
  await page.waitForFunction(() => {
    const s = window.tavroAudioInfo().sounds;
    return Math.abs(s['/assets/audio/SE_throw.wav'] - 0.12) < 0.01 && s['/assets/audio/SE_flip.wav'] > 0.2;
  }, null, { timeout: 20000 });
  assert.ok(!log.some((l) => l.startsWith('pageerror') || l.startsWith('effect_decode_error')), log.join('\n'));
  await ctx.close();
});

// A browser whose picture decoding refuses every picture.
function withoutPictureDecoding() {
  window.createImageBitmap = () => Promise.reject(new Error('refused'));
}

for (const decodes of [true, false]) {
  test(decodes ? 'with WebGL the browser decodes every picture from the title to a first turn, none on a frame'
    : "where the browser's picture decoding fails, the game decodes the pictures itself and draws the same", async () => {
    const ctx = await browser.newContext(h.PHONE);
    if (!decodes) await ctx.addInitScript(withoutPictureDecoding);
    const { page, log } = await h.openGame(browser, server, { context: ctx });
    const shots = [];
    const design = (await h.dump(page)).design;
    await h.wait(page, 0.5);
    shots.push(['title', await page.screenshot()]);
    await h.tap(page, 160, 20);
    await h.wait(page, 0.5);
    await h.tap(page, 160, 266);  // stage mode
    await h.wait(page, 1.5);
    await h.tap(page, 160, 240);  // the tutorial's page away
    await h.wait(page, 3);
    const cards = (await h.dump(page)).cards;
    await h.tap(page, cards[0].x, cards[0].y);
    await h.wait(page, 0.5);
    assert.equal((await h.dump(page)).cards[0].state, 1, 'the first card turned');
    shots.push(['first turn', await page.screenshot()]);
    const here = log.filter((l) => l.startsWith('image_decode_here:'));
    if (decodes) {
      assert.deepEqual(here, [], 'pictures the game decoded on a frame');
    } else {
      for (const name of ['title/title_1.jpg', 'bt/button_h8.png', 'bg/back_ground1.jpg']) {
        assert.ok(here.includes('image_decode_here:' + name), `${name} decoded by the game: ${here.join(' ')}`);
      }
    }
    assert.ok(!log.some((l) => l.startsWith('pageerror') || l.startsWith('picture_upload_error')), log.join('\n'));
    // Drawn whole either way: no block of the table left black.
    const check = await browser.newPage();
    for (const [what, png] of shots) {
      assert.deepEqual(await e.blackBlocks(check, png, design, 16), [], `black blocks on the ${what}`);
    }
    await check.close();
    await ctx.close();
  });
}
