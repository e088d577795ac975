// A first visit as a phone has it: the title drawn before the rest of the game has arrived, a tap
// that waits for it with a bar, every file sent once whatever the server's caching headers, and a
// loading screen that says what went wrong and tries again. Each test has a server of its own
// that can hold a file back, cut it or answer 404.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');
const { designPixel } = require('./engines.js');

let browser;
test.before(async () => { browser = await h.launchBrowser(); });
test.after(async () => { if (browser) await browser.close(); });

// Opens the page on its own server; returns what openGame does and the server. Each test closes
// its page and server in t.after, so a failed assertion reports instead of leaving them open.
async function visit(server, { query = 'clock=manual&seed=1', whole = false, serviceWorkers } = {}) {
  const ctx = await browser.newContext({ ...h.PHONE, ...(serviceWorkers ? { serviceWorkers } : {}) });
  const page = await ctx.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror:' + e.message));
  await page.goto(server.url + (query ? '?' + query : ''));
  const ready = () => page.waitForFunction((all) => typeof window.tavroDump === 'function' &&
    window.tavroDump().length > 0 && (!all || !JSON.parse(window.tavroDump()).assetsPending),
  whole, { timeout: 60000 });
  return { ctx, page, log, ready };
}

// The loading screen as a player sees it.
async function screen(page) {
  return page.evaluate(() => {
    const shown = (id) => { const e = document.getElementById(id); return !!e && e.getClientRects().length > 0; };
    return { state: document.getElementById('loading').className,
      status: document.getElementById('status').textContent,
      reason: shown('reason') ? document.getElementById('reason').textContent : null,
      retry: shown('retry'), late: shown('late') ? document.getElementById('late-reason').textContent : null };
  });
}

// The site's own files, as the service worker keeps them (its FILES list).
function siteFiles() {
  const sw = fs.readFileSync(path.join(h.WEB, 'sw.js'), 'utf8');
  return JSON.parse('[' + /const FILES = \[(.*)\];/.exec(sw)[1] + ']');
}

for (const caching of ['no-cache', 'none']) {
  test(`a first visit sends each file once (caching headers: ${caching}) and the second comes from the worker`, async (t) => {
    const server = await h.startServer(h.WEB, { caching });
    t.after(() => server.stop());
    const { ctx, page, ready } = await visit(server, { whole: true });
    t.after(() => ctx.close());
    await ready();
    // The worker is in charge once the page has kept every file: it downloads none of them again.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const kept = await page.evaluate(async () => {
      const names = await caches.keys();
      const c = await caches.open(names.find((n) => n.startsWith('tavro-')));
      return (await c.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const f of siteFiles()) {
      const rel = f === './' ? '/' : '/' + f;
      assert.ok(kept.includes(rel), `${rel} is kept: ${kept.join(' ')}`);
    }
    const twice = Object.entries(server.requests).filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], `files sent more than once: ${JSON.stringify(server.requests)}`);
    for (const f of ['/index.html', '/page.js.gz', '/tavro.wasm.gz', '/tavro-play.pack.gz', '/tavro-music.pack.gz']) {
      assert.equal(server.requests[f], 1, f);
    }
    // A second visit: the worker serves every file of the game, the server sends none of them.
    const before = { ...server.requests };
    await page.reload();
    await ready();
    for (const f of ['/index.html', '/page.js.gz', '/tavro.js.gz', '/tavro.wasm.gz', '/tavro.data.gz',
      '/tavro-play.pack.gz', '/tavro-music.pack.gz']) {
      assert.equal(server.requests[f], before[f], `${f} came from the worker`);
    }
  });
}

test('the title is drawn while the rest is still arriving, and a tap waits for it with a bar', async (t) => {
  const server = await h.startServer();
  t.after(() => server.stop());
  // The rest: the common play pack and the page's language's own (a phone's default, Japanese).
  const held = ['tavro-play.pack.gz', 'tavro-play-ja.pack.gz'].map((f) => server.hold(f));
  const release = () => held.forEach((r) => r());
  const { ctx, page, log, ready } = await visit(server);
  t.after(() => ctx.close());
  await ready();
  await h.wait(page, 0.5);
  let d = await h.dump(page);
  assert.equal(d.scene, 'title');
  assert.equal(d.title.menuEnabled, true, 'the title answers before the rest has come');
  assert.ok(d.assetsPending > 50, `the files still coming are announced: ${d.assetsPending}`);
  assert.equal((await screen(page)).state, 'done', 'the loading screen is gone');
  // The title's picture is drawn: the table's green around its centre.
  const shot = await page.screenshot();
  assert.ok(shot.length > 20000, 'a drawn title');

  // Stage mode: the tap waits, with the bar over the foot of the title.
  await h.tap(page, 160, 266);
  await h.wait(page, 1);
  d = await h.dump(page);
  assert.equal(d.scene, 'title');
  assert.equal(typeof d.title.waiting, 'number', 'the title shows it waits');
  assert.equal(d.title.menuEnabled, false);
  assert.ok(log.some((l) => l.startsWith('arrival_wait:')), log.join('\n'));
  const gold = await designPixel(page, await page.screenshot(), d.design, 60, 36);
  assert.ok(gold[0] > 150 && gold[1] > 120 && gold[2] < 120, `the bar's gold fill at its left end: ${gold}`);

  release();
  // Simulated time goes on in steps while the pack comes in real time.
  await page.waitForFunction(() => { window.tavroAdvance(0.1); return JSON.parse(window.tavroDump()).scene === 'main'; },
    null, { timeout: 30000, polling: 100 });
  d = await h.dump(page);
  assert.equal(d.scene, 'main', 'the match follows once its files are here');
  assert.ok(!log.some((l) => /image_load_error|sprite_sheet_error|pageerror/.test(l)), log.join('\n'));
});

test('a cut download is tried again by itself', async (t) => {
  const server = await h.startServer();
  t.after(() => server.stop());
  server.fail('tavro.wasm.gz', 'cut', 1);
  const { ctx, page, log, ready } = await visit(server);
  t.after(() => ctx.close());
  await ready();
  assert.equal(server.requests['/tavro.wasm.gz'], 2);
  assert.ok(log.some((l) => l.startsWith('load_retry:cut:tavro.wasm')), log.join('\n'));
  assert.equal((await h.dump(page)).scene, 'title');
});

for (const [what, file, kind, times, words] of [
  ['a missing file', 'tavro.wasm.gz', 404, 1, /サーバーにありません.*404/],
  ['a connection cut twice', 'tavro.data.gz', 'cut', 2, /途中で切れました/],
]) {
  test(`${what} before the title shows the reason and a retry button that then starts the game`, async (t) => {
    const server = await h.startServer();
    t.after(() => server.stop());
    server.fail(file, kind, times);
    const { ctx, page, log, ready } = await visit(server, { serviceWorkers: 'block' });
    t.after(() => ctx.close());
    await page.waitForFunction(() => document.getElementById('loading').className === 'error', null, { timeout: 30000 });
    const s = await screen(page);
    assert.match(s.reason, words);
    assert.equal(s.retry, true, 'a button to try again');
    assert.ok(log.some((l) => l.startsWith('load_error:')), log.join('\n'));
    await page.click('#retry');
    await ready();
    await h.wait(page, 0.5);
    assert.equal((await h.dump(page)).scene, 'title');
    assert.equal((await screen(page)).state, 'done');
  });
}

test('a pack that fails after the title is named over the table and tried again by its button', async (t) => {
  const server = await h.startServer();
  t.after(() => server.stop());
  server.fail('tavro-play.pack.gz', 404, 1);
  const { ctx, page, ready } = await visit(server, { serviceWorkers: 'block' });
  t.after(() => ctx.close());
  await ready();
  await page.waitForFunction(() => !document.getElementById('late').hidden, null, { timeout: 30000 });
  assert.match((await screen(page)).late, /tavro-play\.pack\.gz.*404/);
  assert.ok((await h.dump(page)).assetsPending > 0);
  await page.click('#late-retry');
  await page.waitForFunction(() => !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 30000 });
  assert.equal((await screen(page)).late, null, 'the notice goes');
});

test('build-web/ holds only the site', () => {
  const found = [];
  const walk = (dir, rel) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      if (e.isDirectory()) walk(path.join(dir, e.name), rel + e.name + '/');
      else found.push(rel + e.name);
    }
  };
  walk(h.WEB, '');
  const plain = ['page.js', 'tavro.js', 'tavro.wasm', 'tavro.data', 'tavro-play.pack', 'tavro-music.pack'];
  // Each language's own packs, which the page knows by their sizes and fetches only in that
  // language (so the worker does not keep them all): there are English ones.
  const html = fs.readFileSync(path.join(h.WEB, 'index.html'), 'utf8');
  const sizes = JSON.parse(/sizes: (\{[^}]*\})/.exec(html)[1]);
  const languages = Object.keys(sizes).filter((f) => /^tavro-(title|play)-[a-z]+\.pack$/.test(f));
  assert.ok(languages.includes('tavro-title-en.pack') && languages.includes('tavro-play-en.pack'), languages.join(' '));
  const want = [...siteFiles().filter((f) => f !== './'), 'index.html', 'sw.js', ...plain,
    ...languages, ...languages.map((f) => f + '.gz')].sort();
  assert.deepEqual(found.sort(), want);
});
