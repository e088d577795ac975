// What every browser test shares: a static server on 127.0.0.1 for build-web/ that the test starts
// and stops, Debian's Chromium (headless, never a downloaded browser) in a phone's shape, and
// helpers that drive the game as a player does: touches at design points, the back key, and
// simulated time stepped through the page's tavroAdvance (?clock=manual), never sleeps.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const WEB = process.env.TAVRO_WEB_OUT || path.join(ROOT, 'build-web');
const CHROMIUM = process.env.TAVRO_CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
  '.gz': 'application/gzip',
};

// A static server of build-web/ on a free port of 127.0.0.1, gzip-compressing when asked (as a
// phone's web server would). It counts the requests and the bytes it sends per file. Its caching
// headers are "Cache-Control: no-cache" (caching: 'no-cache'), or none at all (caching: 'none',
// as a bare static host: no Cache-Control, no Last-Modified, no ETag).
// With compress: false it sends every file as it is stored, as python3 -m http.server does.
// A test can make a file fail (server.fail(file, 404 | 'cut', times)) or hold it back
// (server.hold(file) returns the function that lets it go).
async function startServer(dir = WEB, { caching = 'no-cache', compress = true } = {}) {
  const sent = {};
  const requests = {};
  const rules = {};
  const held = {};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    requests[rel] = (requests[rel] || 0) + 1;
    const rule = rules[rel];
    const failing = rule && rule.times > 0 ? rule.kind : null;
    if (failing) rule.times -= 1;
    if (failing === 404) {
      res.writeHead(404);
      res.end();
      return;
    }
    const send = () => {
      let body = fs.readFileSync(file);
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' };
      if (caching === 'no-cache') headers['Cache-Control'] = 'no-cache';
      // Files stored compressed are sent as they are, as any web server does.
      if (compress && /\bgzip\b/.test(req.headers['accept-encoding'] || '') && !file.endsWith('.gz')) {
        body = zlib.gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      if (failing === 'cut') {
        // Half the file, then the connection goes.
        res.writeHead(200, headers);
        res.write(body.subarray(0, body.length >> 1), () => res.destroy());
        sent[rel] = (sent[rel] || 0) + (body.length >> 1);
        return;
      }
      sent[rel] = (sent[rel] || 0) + body.length;
      res.writeHead(200, headers);
      res.end(body);
    };
    if (held[rel]) held[rel].push(send);
    else send();
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    sent,
    requests,
    fail(name, kind, times = Infinity) { rules['/' + name] = { kind, times }; },
    hold(name) {
      const rel = '/' + name;
      held[rel] = [];
      return () => {
        const waiting = held[rel] || [];
        delete held[rel];
        for (const send of waiting) send();
      };
    },
    async stop() {
      for (const s of sockets) s.destroy();
      await new Promise((ok) => server.close(ok));
    },
  };
}

// Chromium draws WebGL with SwiftShader. By default it composites the page in software, reading
// the canvas back on every frame; gpuCompositing composites on the (SwiftShader) GPU through
// ANGLE instead, as a phone composites on its GPU (for the benchmarks).
async function launchBrowser({ gpuCompositing = false } = {}) {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ['--no-sandbox', '--autoplay-policy=user-gesture-required',
      ...(gpuCompositing ? ['--use-gl=angle', '--use-angle=swiftshader'] : ['--use-gl=swiftshader']),
      '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
}

// A phone: 360 x 640 CSS pixels at device pixel ratio 2, touch and mobile on.
const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true,
  hasTouch: true, locale: 'ja-JP' };

// Opens the game and waits until it runs; with whole (the default) also until every file that
// follows the title has arrived, so that what a test plays does not depend on the download.
async function openGame(browser, server, { query = 'clock=manual&seed=1', context, phone = PHONE,
  whole = true } = {}) {
  const ctx = context || await browser.newContext(phone);
  const page = await ctx.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror:' + e.message));
  await page.goto(server.url + (query ? '?' + query : ''));
  await page.waitForFunction((all) => typeof window.tavroDump === 'function' &&
    window.tavroDump().length > 0 && (!all || !JSON.parse(window.tavroDump()).assetsPending),
  whole, { timeout: 60000 });
  return { ctx, page, log };
}

async function dump(page) { return JSON.parse(await page.evaluate(() => window.tavroDump())); }

// Simulated time, as the runner's `wait S`.
async function wait(page, seconds) { await page.evaluate((s) => window.tavroAdvance(s), seconds); }

// Where a design point (origin bottom left) is on the page, from the canvas and the design area
// fitted whole into it.
async function designToPage(page, x, y) {
  const d = await dump(page);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const s = Math.min(box.width / d.design.width, box.height / d.design.height);
  const ox = box.left + (box.width - d.design.width * s) / 2;
  const oy = box.top + (box.height - d.design.height * s) / 2;
  return { x: ox + x * s, y: oy + (d.design.height - y) * s };
}

async function tap(page, x, y) {
  const p = await designToPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

module.exports = { ROOT, WEB, PHONE, startServer, launchBrowser, openGame, dump, wait, tap,
  designToPage };
