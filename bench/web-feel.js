#!/usr/bin/env node
// Benchmark of how the web build feels on a phone (not a test): Debian's headless Chromium in a
// mid-range phone's shape (360 x 640 at device pixel ratio 3), at CPU 1x and throttled 4x, over a
// local server; prints the median of the runs of each figure.
//
//   node bench/web-feel.js       (after tools/web/build.sh; uses tests/web's playwright-core)
//   TAVRO_FEEL_QUICK=1 skips the idle figures; TAVRO_FEEL_RATES=4 runs only CPU 4x;
//   TAVRO_FEEL_COMPOSITING=gpu (or software) only that way of compositing.
//
// Both ways of compositing are measured. A phone composites the page on its GPU (here
// SwiftShader's, through ANGLE): the goals are for that. Chromium's software compositor (the
// browser tests' default) reads the whole canvas back on every frame, 20 to 30 ms of each frame
// at 4x on a 1080 x 1920 canvas, which no phone does; its figures are printed beside.
//
// Figures, at each CPU rate:
// - tap to sound over 8 card taps: from the touch's time stamp to the start of its effect (the
//   moment AudioBufferSourceNode.start is called, as it starts at once, plus the context's base
//   and output latencies); median and worst.
// - idle CPU of the page's main thread over 10 s on the title: silent (before any touch), with
//   the title music (after the first touch), and with the sound switched off.
// - frame times (the interval from one animation frame to the next while the game draws): at the
//   change from the title to the table, while 30 cards are dealt, and at the first turn; median,
//   p95 and longest.
// Goals: tap to sound under 50 ms at the median and 80 ms at the worst; idle with the music under
// 0.3 % of a core at 1x; no frame over 50 ms at 4x.
'use strict';
const path = require('node:path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'harness.js'));

const RUNS = Number(process.env.TAVRO_BENCH_RUNS || 3);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pct = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.floor(p * s.length))] : NaN;
};
const PHONE = { ...h.PHONE, deviceScaleFactor: 3 };
const pairKey = (id) => (id < 52 ? id % 13 : id - 39);

// In the page: every animation frame's time, every source started with its context's latencies,
// and every touch's time stamp.
function instrument() {
  window.tavroFeel = { frames: [], starts: [], touches: [], looks: [] };
  // The benchmark's own looks at the game (its dump) are timed, to be taken out of the frames.
  let dump;
  Object.defineProperty(window, 'tavroDump', {
    configurable: true,
    get: () => dump && (() => {
      const from = performance.now();
      try { return dump(); } finally { window.tavroFeel.looks.push({ from, to: performance.now() }); }
    }),
    set: (f) => { dump = f; },
  });
  const raf = window.requestAnimationFrame.bind(window);
  // A frame asked for by the frame before it follows it; one asked for from elsewhere (input,
  // a timer) ends a pause of the frame loop, and the pause is no frame.
  let inFrame = false;
  window.requestAnimationFrame = (cb) => {
    const chained = inFrame;
    return raf((t) => {
      window.tavroFeel.frames.push({ at: performance.now(), chained });
      inFrame = true;
      try { cb(t); } finally { inFrame = false; }
    });
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const c = this.context;
    window.tavroFeel.starts.push({ at: performance.now(), loop: this.loop,
      latency: 1000 * ((c.baseLatency || 0) + (c.outputLatency || 0)) });
    return start.apply(this, args);
  };
  document.addEventListener('touchstart', (e) => window.tavroFeel.touches.push(e.timeStamp), true);
}

// Intervals between the frames drawn from `from` on, while frames keep coming (a pause of the
// frame loop, when nothing moves, is not a frame: the frame after it was not asked for by one),
// less the time the benchmark spent looking at the game in between.
const intervals = (feel, from, to) => {
  const f = feel.frames.filter((x) => x.at >= from && x.at <= to);
  const out = [];
  for (let i = 1; i < f.length; i++) {
    if (!f[i].chained) continue;
    const a = f[i - 1].at, b = f[i].at;
    const looked = feel.looks.reduce((sum, l) => sum + Math.max(0, Math.min(b, l.to) - Math.max(a, l.from)), 0);
    out.push(b - a - looked);
  }
  return out;
};

// Waits until the game's dump passes the test and gives that dump. It looks ten times a second:
// looking every frame would add the dump's own cost (milliseconds at 4x) to every frame measured.
async function until(page, test, timeout = 20000) {
  const handle = await page.waitForFunction((src) => {
    const d = JSON.parse(window.tavroDump());
    return (0, eval)(src)(d) && d;
  }, test.toString(), { polling: 100, timeout }).catch(async (e) => {
    throw new Error(e.message + ' ' + (await page.evaluate(() => window.tavroDump())).slice(0, 600));
  });
  return handle.jsonValue();
}

async function run(browser, rate) {
  const server = await h.startServer();
  const ctx = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  await ctx.addInitScript(instrument);
  let page = await ctx.newPage();
  let cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.goto(server.url);
  await page.waitForFunction(() => window.tavroDump && JSON.parse(window.tavroDump()).scene === 'title',
    null, { timeout: 60000 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  const metric = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const idle = async () => {
    await page.waitForTimeout(2000);
    const t0 = await metric();
    await page.waitForTimeout(10000);
    return (await metric() - t0) / 10;
  };
  const titleButton = async (tag) => {
    const b = (await h.dump(page)).title.buttons.find((x) => x.tag === tag);
    await h.tap(page, b.x, b.y);
  };

  const idleSilent = process.env.TAVRO_FEEL_QUICK ? 0 : await idle();
  await h.tap(page, 160, 20);  // the first touch, on the table below the menu
  const idleMusic = process.env.TAVRO_FEEL_QUICK ? 0 : await idle();
  await titleButton(11);  // sound off
  const idleOff = process.env.TAVRO_FEEL_QUICK ? 0 : await idle();
  await titleButton(11);  // and on again

  await ctx.close();

  // A COM match on the 30-card board, the tutorial seen: the change, the deal, the first turn.
  // The store is written into the page's IndexedDB before the game starts (the game rewrites its
  // own file from memory).
  const ctx2 = await browser.newContext({ ...PHONE, serviceWorkers: 'block' });
  await ctx2.addInitScript(instrument);
  page = await ctx2.newPage();
  await page.goto(server.url + 'manifest.webmanifest');
  await page.evaluate(() => new Promise((ok, fail) => {
    const req = indexedDB.open('/tavro', 21);
    req.onupgradeneeded = () => {
      req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = () => fail(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188,
        contents: new TextEncoder().encode('FieldType=2\ntutorialFlag=7\n') }, '/tavro/store.txt');
      tx.oncomplete = () => { req.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }));
  cdp = await ctx2.newCDPSession(page);
  await page.goto(server.url);
  await page.waitForFunction(() => window.tavroDump && JSON.parse(window.tavroDump()).scene === 'title',
    null, { timeout: 60000 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await h.tap(page, 160, 20);
  await page.waitForTimeout(1500);
  const t0 = await page.evaluate(() => performance.now());
  await titleButton(21);
  await until(page, (d) => d.scene === 'main' && !d.inTransition);
  const t1 = await page.evaluate(() => performance.now());
  const d = await until(page, (d) => d.phase === 3);
  const t2 = await page.evaluate(() => performance.now());
  // Eight taps of the person's cards, two at a time: pairs, so that every turn is the person's.
  const byKey = new Map();
  for (const c of d.cards) byKey.set(pairKey(c.id), [...(byKey.get(pairKey(c.id)) || []), c]);
  const pairs = [...byKey.values()].slice(0, 4);
  const firstTurnFrom = t2;
  let firstTurnTo = 0;
  const delays = [], latencies = [];
  for (const [a, b] of pairs) {
    for (const card of [a, b]) {
      const n = await page.evaluate(() => ({ s: window.tavroFeel.starts.length, t: window.tavroFeel.touches.length }));
      await h.tap(page, card.x, card.y);
      await page.waitForFunction((n) => window.tavroFeel.starts.slice(n.s).some((s) => !s.loop), n, { timeout: 5000 });
      const r = await page.evaluate((n) => ({ start: window.tavroFeel.starts.slice(n.s).find((s) => !s.loop),
        touch: window.tavroFeel.touches[n.t] }), n);
      delays.push(r.start.at - r.touch + r.start.latency);
      latencies.push(r.start.latency);
      await page.waitForTimeout(700);
      if (!firstTurnTo) firstTurnTo = await page.evaluate(() => performance.now());
    }
    await page.waitForTimeout(1200);
  }
  const feel = await page.evaluate(() => ({ frames: window.tavroFeel.frames, looks: window.tavroFeel.looks }));
  await ctx2.close();
  await server.stop();
  return {
    delays, latencies, idleSilent, idleMusic, idleOff,
    change: intervals(feel, t0, t1), deal: intervals(feel, t1, t2),
    firstTurn: intervals(feel, firstTurnFrom, firstTurnTo), cards: d.cards.length,
  };
}

(async () => {
  const rates = (process.env.TAVRO_FEEL_RATES || '1,4').split(',').map(Number);
  for (const compositing of (process.env.TAVRO_FEEL_COMPOSITING || 'gpu,software').split(',')) {
  const browser = await h.launchBrowser({ gpuCompositing: compositing === 'gpu' });
  console.log(`web feel benchmark, medians of ${RUNS} runs (Chromium headless, 360x640 @3, ` +
    (compositing === 'gpu' ? 'composited on the GPU as on a phone' : 'composited in software, the canvas read back every frame') + '):');
  for (const rate of rates) {
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await run(browser, rate));
    const m = (f) => median(runs.map(f));
    const ms = (v) => v.toFixed(1) + ' ms';
    const cpu = (v) => (100 * v).toFixed(2) + ' %';
    console.log(`CPU ${rate}x:`);
    console.log(`  tap to sound over 8 taps: median ${ms(m((r) => median(r.delays)))}, worst ${ms(m((r) => Math.max(...r.delays)))}` +
      ` (of which the context's base and output latencies ${ms(m((r) => median(r.latencies)))})  goal < 50 ms median, < 80 ms worst`);
    console.log(`  idle on the title over 10 s: silent ${cpu(m((r) => r.idleSilent))}, with the music ${cpu(m((r) => r.idleMusic))}, ` +
      `sound off ${cpu(m((r) => r.idleOff))} of a core` + (rate === 1 ? '  goal < 0.3 % with the music' : ''));
    for (const [name, key] of [['title to table', 'change'], [`dealing ${runs[0].cards} cards`, 'deal'], ['first turn', 'firstTurn']]) {
      console.log(`  frames, ${name}: median ${ms(m((r) => median(r[key])))}, p95 ${ms(m((r) => pct(r[key], 0.95)))}, ` +
        `longest ${ms(m((r) => Math.max(...r[key])))}` + (rate === 4 ? '  goal: none over 50 ms' : ''));
    }
  }
  await browser.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
