// The other browser engines the game is tested in, behind one small driver each: Debian's Firefox
// ESR, headless, through WebDriver BiDi (puppeteer-core), and WebKitGTK's MiniBrowser under Xvfb
// through WebKitWebDriver (selenium-webdriver, plain W3C WebDriver). Never a downloaded browser.
// Each driver offers the same few calls: goto, evaluate, waitFor, click at a page point, screenshot,
// reload, errors and close. The pixel helpers here compare shots in the design area's points.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const FIREFOX = process.env.TAVRO_FIREFOX || '/usr/bin/firefox-esr';
const WEBKIT_DRIVER = process.env.TAVRO_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const XVFB = '/usr/bin/Xvfb';

function miniBrowser() {
  if (process.env.TAVRO_MINIBROWSER) return process.env.TAVRO_MINIBROWSER;
  for (const v of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
    const f = path.join('/usr/lib/x86_64-linux-gnu', v, 'MiniBrowser');
    if (fs.existsSync(f)) return f;
  }
  return '';
}

// Set before the page's own scripts run (the page is served with it, see stagedSite): what reaches
// the console as an error, and uncaught errors and rejections.
const ERROR_CAPTURE = `<script>
window.tavroErrors = [];
(function () {
  var error = console.error;
  console.error = function () {
    window.tavroErrors.push('console.error:' + Array.prototype.join.call(arguments, ' '));
    return error.apply(console, arguments);
  };
  window.addEventListener('error', function (e) { window.tavroErrors.push('pageerror:' + e.message); });
  window.addEventListener('unhandledrejection', function (e) {
    window.tavroErrors.push('unhandledrejection:' + (e.reason && e.reason.message || e.reason));
  });
})();
</script>`;

// A copy of the built site whose index.html records the console's errors first thing; the other
// files are links to the build's. Returns the folder; remove it with fs.rmSync.
function stagedSite(web, into) {
  fs.mkdirSync(into, { recursive: true });
  for (const name of fs.readdirSync(web)) {
    if (name === 'index.html') continue;
    fs.symlinkSync(path.join(web, name), path.join(into, name));
  }
  const html = fs.readFileSync(path.join(web, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(into, 'index.html'), html.replace('<head>', '<head>\n' + ERROR_CAPTURE));
  return into;
}

// --- Firefox ESR over WebDriver BiDi ---------------------------------------------------------

async function firefox({ width = 360, height = 640, ratio = 2 } = {}) {
  const puppeteer = require('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: FIREFOX, headless: true, protocol: 'webDriverBiDi',
    extraPrefsFirefox: {
      // No sound device on a test machine: Firefox's mock output lets a context run.
      'media.cubeb.force_mock_context': true,
      // As on a phone: sound only after a gesture.
      'media.autoplay.default': 1,
      'media.autoplay.block-webaudio': true,
    },
  });
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  const messages = [];
  page.on('pageerror', (err) => messages.push('pageerror:' + err.message));
  return {
    name: 'firefox',
    async goto(url) { await page.goto(url); },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async waitFor(fn, arg, timeout = 60000) { await page.waitForFunction(fn, { timeout, polling: 50 }, arg); },
    async click(x, y) { await page.mouse.click(x, y); },
    async screenshot() { return Buffer.from(await page.screenshot()); },
    async reload() { await page.reload(); },
    // What went wrong since the last call.
    async errors() {
      const own = await page.evaluate(() => (window.tavroErrors || []).splice(0)).catch(() => []);
      return [...messages.splice(0), ...own];
    },
    async close() { await browser.close(); },
  };
}

// --- WebKitGTK: MiniBrowser under Xvfb, through WebKitWebDriver --------------------------------

// Starts a program and resolves with it once a line of its output matches (or rejects when it
// exits first).
function startAndWait(cmd, args, env, ready, what) {
  return new Promise((ok, fail) => {
    const child = spawn(cmd, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const seen = (chunk) => {
      out += chunk;
      const m = ready(out);
      if (m !== null && m !== undefined) ok({ child, match: m });
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', seen);
    child.on('exit', (code) => fail(new Error(`${what} exited (${code}): ${out.slice(-400)}`)));
  });
}

async function freePort() {
  const net = require('node:net');
  return new Promise((ok) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => ok(p)); });
  });
}

async function webkit({ width = 360, height = 640 } = {}) {
  const { Builder, Origin } = require('selenium-webdriver');
  const children = [];
  try {
    // Xvfb tells its display number once it is ready (-displayfd 1: on its standard output).
    const xvfb = await startAndWait(XVFB, ['-displayfd', '1', '-screen', '0', '1024x900x24',
      '-nolisten', 'tcp'], process.env, (out) => { const m = /^(\d+)\s*$/m.exec(out); return m ? m[1] : null; },
    'Xvfb');
    children.push(xvfb.child);
    const env = { ...process.env, DISPLAY: ':' + xvfb.match, GDK_BACKEND: 'x11',
      // No GPU on the virtual display.
      LIBGL_ALWAYS_SOFTWARE: '1' };
    const port = await freePort();
    const driverProc = spawn(WEBKIT_DRIVER, ['--port=' + port], { env, stdio: 'ignore' });
    children.push(driverProc);
    const server = `http://127.0.0.1:${port}`;
    // The driver is up once it answers its status.
    for (let i = 0; ; i++) {
      try {
        const r = await fetch(server + '/status');
        if (r.ok) break;
      } catch (e) { /* not yet */ }
      if (i > 200) throw new Error('WebKitWebDriver did not start');
      await new Promise((ok) => setTimeout(ok, 25));
    }
    const driver = await new Builder().usingServer(server).withCapabilities({
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] },
    }).build();
    await driver.manage().window().setRect({ width, height });
    const call = (fn, arg) => `return (${fn.toString()})(arguments[0]);`;
    return {
      name: 'webkit',
      async goto(url) { await driver.get(url); },
      evaluate: (fn, arg) => driver.executeScript(call(fn), arg === undefined ? null : arg),
      async waitFor(fn, arg, timeout = 60000) {
        // The driver's own wait: it asks the page again until the condition holds.
        await driver.wait(() => driver.executeScript(call(fn), arg === undefined ? null : arg)
          .catch(() => false), timeout);
      },
      async click(x, y) {
        await driver.actions({ async: true }).move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
          .press().release().perform();
      },
      async screenshot() { return Buffer.from(await driver.takeScreenshot(), 'base64'); },
      async reload() { await driver.navigate().refresh(); },
      async errors() {
        return driver.executeScript('return (window.tavroErrors || []).splice(0);').catch(() => []);
      },
      async close() {
        await driver.quit().catch(() => {});
        for (const c of children.reverse()) c.kill();
      },
    };
  } catch (err) {
    for (const c of children.reverse()) c.kill();
    throw err;
  }
}

// --- design points and pixels --------------------------------------------------------------

// Where a design point (origin bottom left) is on the page, from the canvas and the design area
// fitted whole into it.
async function designToPage(driven, x, y) {
  return driven.evaluate(([x, y]) => {
    const d = JSON.parse(window.tavroDump()).design;
    const r = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(r.width / d.width, r.height / d.height);
    const ox = r.left + (r.width - d.width * s) / 2, oy = r.top + (r.height - d.height * s) / 2;
    return { x: ox + x * s, y: oy + (d.height - y) * s };
  }, [x, y]);
}

// Decodes PNGs in a Chromium page (playwright) into what the pixel helpers read.
const PIXELS = `async function pixels(b64) {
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
function at(P, design, x, y) {
  const s = Math.min(P.w / design.width, P.h / design.height);
  const ox = (P.w - design.width * s) / 2, oy = (P.h - design.height * s) / 2;
  const px = Math.min(P.w - 1, Math.floor(ox + x * s)), py = Math.min(P.h - 1, Math.floor(oy + (design.height - y) * s));
  const i = (py * P.w + px) * 4;
  return [P.d[i], P.d[i + 1], P.d[i + 2]];
}`;

// Mean difference per channel (0-255) of two PNGs over a region of design points, sampled steps
// times a point.
async function designDiff(page, pngA, pngB, design, region, steps = 1) {
  return page.evaluate(async ({ a, b, design, region, steps, code }) => {
    const { pixels, at } = new Function(code + '; return { pixels, at };')();
    const A = await pixels(a), B = await pixels(b);
    let sum = 0, n = 0;
    for (let y = region.y0; y <= region.y1; y += 1 / steps) {
      for (let x = region.x0; x <= region.x1; x += 1 / steps) {
        const p = at(A, design, x + 0.5 / steps, y + 0.5 / steps), q = at(B, design, x + 0.5 / steps, y + 0.5 / steps);
        for (let k = 0; k < 3; k++) sum += Math.abs(p[k] - q[k]);
        n += 3;
      }
    }
    return { mean: sum / n };
  }, { a: pngA.toString('base64'), b: pngB.toString('base64'), design, region, steps, code: PIXELS });
}

// The colour of a PNG at a design point.
async function designPixel(page, png, design, x, y) {
  return page.evaluate(async ({ a, design, x, y, code }) => {
    const { pixels, at } = new Function(code + '; return { pixels, at };')();
    return at(await pixels(a), design, x, y);
  }, { a: png.toString('base64'), design, x, y, code: PIXELS });
}

// The blocks of a grid of n x n over the design area in which every pixel is black.
async function blackBlocks(page, png, design, n) {
  return page.evaluate(async ({ a, design, n, code }) => {
    const { pixels, at } = new Function(code + '; return { pixels, at };')();
    const A = await pixels(a);
    const black = [];
    const bw = design.width / n, bh = design.height / n;
    for (let j = 0; j < n; j++) {
      for (let i = 0; i < n; i++) {
        let lit = false;
        for (let y = j * bh; y < (j + 1) * bh && !lit; y += 0.5) {
          for (let x = i * bw; x < (i + 1) * bw && !lit; x += 0.5) {
            const p = at(A, design, x, y);
            if (p[0] + p[1] + p[2] > 24) lit = true;
          }
        }
        if (!lit) black.push([i, j]);
      }
    }
    return black;
  }, { a: png.toString('base64'), design, n, code: PIXELS });
}

module.exports = { FIREFOX, WEBKIT_DRIVER, miniBrowser, stagedSite, firefox, webkit, designToPage,
  designDiff, designPixel, blackBlocks };
