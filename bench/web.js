#!/usr/bin/env node
// Benchmark of the web build (not a test): five runs in Debian's headless Chromium in a phone's
// shape over a local gzip-compressing server; prints the median of each figure.
//
//   node bench/web.js            (after tools/web/build.sh; uses tests/web's playwright-core)
//
// Figures: bytes transferred (script, wasm, data and the rest of the page: every response of the
// first visit; the game's three files are stored gzip-compressed and sent as they are, the rest
// is compressed at level 9 by the benchmark's server as a web server with gzip on would), and the
// same files' own sizes (what a plain static host without compression, such as
// python3 -m http.server, sends); the time from navigation to the first
// frame of the title; idle CPU of the page's main thread over 10 s on the title, before any touch
// and again after the first touch (the title music then plays); and the frame time (the game's
// work per frame) while 30 cards are dealt.
// Goals: under 3 MB transferred, the title within 1.5 s, idle CPU under 1 % of a core.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'harness.js'));

const RUNS = Number(process.env.TAVRO_BENCH_RUNS || 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Notes, in the page, the time of the first animation frame after the title is running, and how
// long each animation frame callback (the game's frame) takes.
function instrument() {
  window.tavroBench = { title: null, frames: [] };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    window.tavroBench.frames.push(performance.now() - start);
  });
  const watch = () => {
    if (window.tavroDump && window.tavroBench.title === null) {
      try {
        if (JSON.parse(window.tavroDump()).scene === 'title') {
          raf(() => { window.tavroBench.title = performance.now(); });
          return;
        }
      } catch (e) { /* not running yet */ }
    }
    raf(watch);
  };
  raf(watch);
}

async function run(browser) {
  const server = await h.startServer();
  // The service worker would fetch every file a second time for its cache: what a first visit
  // costs is the page's own requests.
  const ctx = await browser.newContext({ ...h.PHONE, serviceWorkers: 'block' });
  await ctx.addInitScript(instrument);
  const page = await ctx.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.tavroBench.title !== null, null, { timeout: 60000 });
  const titleMs = await page.evaluate(() => window.tavroBench.title);
  const sent = { ...server.sent };

  // Idle: the page's main-thread task time over 10 s on the title, nothing touched.
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.waitForTimeout(2000);
  const metric = async () => (await cdp.send('Performance.getMetrics')).metrics
    .find((m) => m.name === 'TaskDuration').value;
  const t0 = await metric();
  await page.waitForTimeout(10000);
  const idleCpu = (await metric() - t0) / 10;
  // The first touch, on the empty table below the menu: sound starts, the title stays.
  await h.tap(page, 160, 40);
  await page.waitForTimeout(2000);
  const t1 = await metric();
  await page.waitForTimeout(10000);
  const idleCpuSound = (await metric() - t1) / 10;

  // Dealing 30 cards: a COM match on the 30-card board, the tutorial seen.
  await page.evaluate(() => new Promise((ok) => {
    FS.writeFile('/tavro/store.txt', 'FieldType=2\ntutorialFlag=7\n');
    FS.syncfs(false, ok);
  }));
  await page.reload();
  await page.waitForFunction(() => window.tavroBench.title !== null, null, { timeout: 60000 });
  await page.waitForTimeout(1000);
  await page.evaluate(() => { window.tavroBench.frames = []; });
  await h.tap(page, 160, 213);
  await page.waitForFunction(() => JSON.parse(window.tavroDump()).scene === 'main');
  await page.evaluate(() => { window.tavroBench.frames = []; });
  await page.waitForTimeout(2000);
  const deal = await page.evaluate(() => ({
    frames: window.tavroBench.frames, cards: JSON.parse(window.tavroDump()).cards.length,
  }));
  await ctx.close();
  await server.stop();
  const bytes = (re) => Object.entries(sent).filter(([f]) => re.test(f)).reduce((n, [, b]) => n + b, 0);
  const own = (f) => fs.statSync(path.join(h.WEB, f.endsWith('/') ? f + 'index.html' : f)).size;
  const plain = Object.keys(sent).reduce((n, f) => n + own(f), 0);
  return {
    script: bytes(/tavro\.js(\.gz)?$/), wasm: bytes(/\.wasm(\.gz)?$/), data: bytes(/\.data(\.gz)?$/),
    total: bytes(/./), plain, titleMs, idleCpu, idleCpuSound, dealCards: deal.cards,
    dealFrameMs: median(deal.frames), dealFrameMaxMs: Math.max(...deal.frames),
    dealFrames: deal.frames.length,
  };
}

(async () => {
  const browser = await h.launchBrowser();
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await run(browser));
  await browser.close();
  const m = (k) => median(runs.map((r) => r[k]));
  const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
  console.log(`web benchmark, medians of ${RUNS} runs (Chromium headless, 360x640 @2, gzip):`);
  console.log(`  transferred: ${kb(m('total'))} in all (script ${kb(m('script'))}, wasm ${kb(m('wasm'))}, data ${kb(m('data'))})  goal < 3 MB`);
  console.log(`  uncompressed (a plain static host): ${kb(m('plain'))} in all`);
  console.log(`  navigation to first title frame: ${m('titleMs').toFixed(0)} ms  goal < 1500 ms`);
  console.log(`  idle CPU on the title over 10 s: ${(100 * m('idleCpu')).toFixed(2)} % of a core before a touch, ` +
    `${(100 * m('idleCpuSound')).toFixed(2)} % after the first touch (music)  goal < 1 %`);
  console.log(`  dealing ${m('dealCards')} cards: frame time ${m('dealFrameMs').toFixed(2)} ms median, ` +
    `${m('dealFrameMaxMs').toFixed(2)} ms longest, ${m('dealFrames')} frames in 2 s`);
})().catch((e) => { console.error(e); process.exit(1); });
