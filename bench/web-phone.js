#!/usr/bin/env node
// Benchmark of a phone's first and second visit (not a test): Debian's Chromium in phone
// emulation (360 x 640 at ratio 3, touch), the CPU slowed 4x and the link shaped to 1.6 Mbit/s
// down with 150 ms round trips (DevTools' "Fast 3G"), both through CDP; medians of three runs
// over the benchmark's own static server (which sends the stored .gz files as they are).
//
//   node bench/web-phone.js [--lighthouse]     (after tools/web/build.sh; uses tests/web's
//                                               playwright-core, and for --lighthouse the npm
//                                               package lighthouse@12.2.3: npm ci --prefix bench)
//   node bench/web-phone.js --engines [--chromium]   each file's sends on a first visit in
//                                               Firefox ESR and WebKitGTK (then Chromium's run)
//
// Figures: the time from navigation to the first drawn title frame on a first visit and on a
// second one (from the service worker); the bytes the server sent before that frame and in all;
// how often the server sent each file; the longest main-thread task while the game loads (the
// first visit, until every file has arrived). With --lighthouse, Lighthouse's mobile scores
// (its own simulated throttling) over a plain static server without compression, as
// python3 -m http.server is.
// Goals: the title within 5 s on the first visit and 1.2 s on the second; under 1 MB before the
// title; every file sent once; no more than 2.9 MB in all; no task over 200 ms while loading.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const h = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'harness.js'));

const RUNS = Number(process.env.TAVRO_BENCH_RUNS || 3);
const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true,
  hasTouch: true, locale: 'ja-JP' };
const LINK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 0.75e6 / 8 };
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// In the page: the time of the first animation frame drawn after the title runs, and the
// main thread's long tasks.
function instrument() {
  window.tavroBench = { title: null, longest: 0 };
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        window.tavroBench.longest = Math.max(window.tavroBench.longest, e.duration);
      }
    }).observe({ type: 'longtask', buffered: true });
  } catch (e) { /* no long-task timing */ }
  const raf = window.requestAnimationFrame.bind(window);
  const watch = () => {
    if (window.tavroDump && window.tavroBench.title === null) {
      try {
        if (JSON.parse(window.tavroDump()).scene === 'title') {
          raf(() => {
            window.tavroBench.title = performance.now();
            // What had arrived by then: the page and every response finished before this frame.
            window.tavroBench.before = [...performance.getEntriesByType('navigation'),
              ...performance.getEntriesByType('resource')]
              .filter((e) => e.responseEnd <= window.tavroBench.title)
              .reduce((n, e) => n + (e.transferSize || 0), 0);
          });
          return;
        }
      } catch (e) { /* not running yet */ }
    }
    raf(watch);
  };
  raf(watch);
}

async function visit(ctx, page, url) {
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', LINK);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(url);
  await page.waitForFunction(() => window.tavroBench.title !== null, null, { timeout: 120000 });
  return page.evaluate(() => ({ titleMs: window.tavroBench.title, before: window.tavroBench.before }));
}

async function run(browser) {
  const server = await h.startServer();
  const ctx = await browser.newContext(PHONE);
  await ctx.addInitScript(instrument);
  const page = await ctx.newPage();
  const first = await visit(ctx, page, server.url);
  // Loading goes on behind the title until every file has arrived and is kept.
  await page.waitForFunction(() => !JSON.parse(window.tavroDump()).assetsPending, null,
    { timeout: 120000, polling: 250 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
    { timeout: 120000, polling: 250 });
  const longest = await page.evaluate(() => window.tavroBench.longest);
  const total = Object.values(server.sent).reduce((a, b) => a + b, 0);
  const sends = { ...server.requests };
  const second = await visit(ctx, page, server.url);
  await ctx.close();
  await server.stop();
  return { first: first.titleMs, second: second.titleMs, before: first.before, total, longest, sends };
}

// Lighthouse 12.2.3's mobile run (its simulated throttling) against a plain static host; run
// as a child while this process goes on serving the page.
async function lighthouse(url) {
  const cli = path.join(__dirname, 'node_modules', 'lighthouse', 'cli', 'index.js');
  if (!fs.existsSync(cli)) {
    console.error('lighthouse: npm install --prefix bench first (bench/package.json)');
    return null;
  }
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const out = path.join(require('node:os').tmpdir(), `tavro-lh-${process.pid}.json`);
  const status = await new Promise((ok) => {
    const child = spawn(process.execPath, [cli, url, '--quiet', '--output=json', `--output-path=${out}`,
      `--chrome-flags=${flags.join(' ')}`, '--only-categories=performance,accessibility,best-practices,seo'],
    { env: { ...process.env, CHROME_PATH: process.env.TAVRO_CHROMIUM || '/usr/bin/chromium' }, stdio: 'inherit' });
    child.on('exit', ok);
  });
  if (status !== 0) return null;
  const report = JSON.parse(fs.readFileSync(out, 'utf8'));
  fs.rmSync(out, { force: true });
  const a = report.audits;
  return { performance: report.categories.performance.score, accessibility: report.categories.accessibility.score,
    bestPractices: report.categories['best-practices'].score, seo: report.categories.seo.score,
    tbt: a['total-blocking-time'].numericValue, bootup: a['bootup-time'].numericValue,
    lcp: a['largest-contentful-paint'].numericValue };
}

// A first visit in Firefox ESR or WebKitGTK (tests/web/browser/engines.js drives them): how often
// the server sent each file, until the service worker keeps the game (or 20 s more have passed
// where the engine runs no worker for the page).
async function sendsIn(kind, caching) {
  const engines = require(path.join(__dirname, '..', 'tests', 'web', 'browser', 'engines.js'));
  const server = await h.startServer(h.WEB, { caching });
  const driven = await engines[kind]();
  try {
    await driven.goto(server.url);
    await driven.waitFor(() => typeof window.tavroDump === 'function' &&
      !JSON.parse(window.tavroDump()).assetsPending, undefined, 120000);
    const kept = await driven.waitFor(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller),
      undefined, 20000).then(() => true, () => false);
    return { kept, most: Math.max(...Object.values(server.requests)), requests: { ...server.requests } };
  } finally {
    await driven.close();
    await server.stop();
  }
}

(async () => {
  if (process.argv.includes('--engines')) {
    for (const kind of ['firefox', 'webkit']) {
      for (const caching of ['no-cache', 'none']) {
        const r = await sendsIn(kind, caching);
        console.log(`  ${kind}, caching headers ${caching}: each file sent at most ${r.most} time(s)` +
          `${r.kept ? ', the worker keeps the game' : ', no worker in charge'}` +
          (r.most > 1 ? ' ' + JSON.stringify(r.requests) : ''));
      }
    }
    if (!process.argv.includes('--chromium')) return;
  }
  const browser = await h.launchBrowser();
  const runs = [];
  for (let i = 0; i < RUNS; i++) runs.push(await run(browser));
  await browser.close();
  const m = (k) => median(runs.map((r) => r[k]));
  const kb = (n) => (n / 1024).toFixed(0) + ' KiB';
  console.log(`web phone benchmark, medians of ${RUNS} runs (Chromium, 360x640 @3, CPU 4x, 1.6 Mbit/s, 150 ms RTT):`);
  console.log(`  first visit: title frame after ${m('first').toFixed(0)} ms  goal < 5000 ms`);
  console.log(`  second visit (service worker): title frame after ${m('second').toFixed(0)} ms  goal < 1200 ms`);
  console.log(`  before the title: ${kb(m('before'))}  goal < 1 MB;  in all: ${kb(m('total'))}  goal <= 2.9 MB`);
  console.log(`  longest main-thread task while loading: ${m('longest').toFixed(0)} ms  goal < 200 ms`);
  const most = Math.max(...runs.map((r) => Math.max(...Object.values(r.sends))));
  console.log(`  sends of one file on a first visit: at most ${most}  goal 1` +
    (most > 1 ? ` (${JSON.stringify(runs.map((r) => r.sends))})` : ''));
  if (process.argv.includes('--lighthouse')) {
    // A plain static host: the files as they are, no compression, no caching headers.
    const server = await h.startServer(h.WEB, { caching: 'none', compress: false });
    const scores = [];
    for (let i = 0; i < RUNS; i++) {
      const s = await lighthouse(server.url);
      if (s) scores.push(s);
    }
    await server.stop();
    if (scores.length) {
      const l = (k) => median(scores.map((s) => s[k]));
      console.log(`  Lighthouse 12.2.3 mobile (plain static host, medians of ${scores.length}): performance ` +
        `${l('performance')}, accessibility ${l('accessibility')}, best practices ${l('bestPractices')}, ` +
        `SEO ${l('seo')}; total blocking time ${l('tbt').toFixed(0)} ms, boot-up ${l('bootup').toFixed(0)} ms, ` +
        `LCP ${l('lcp').toFixed(0)} ms (range of performance: ${Math.min(...scores.map((s) => s.performance))}` +
        `-${Math.max(...scores.map((s) => s.performance))})`);
    }
  }
})().catch((e) => { console.error(e); process.exit(1); });
