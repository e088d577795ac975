// The page in the player's language: ?lang=, the browser's preferred languages, the choice the
// settings stored; the page's language tag and loading screen follow, and only that language's
// own pictures are fetched.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness.js');
const { designDiff, designPixel } = require('./engines.js');

let browser;
test.before(async () => { browser = await h.launchBrowser(); });
test.after(async () => { if (browser) await browser.close(); });

// The page as it stands while tavro.data is held back: the loading screen in full view.
async function loadingScreen(page) {
  await page.waitForFunction(() => window.TAVRO && window.TAVRO.langReady, null, { timeout: 30000 });
  await page.evaluate(() => window.TAVRO.langReady);
  await page.waitForFunction(() => /MB/.test(document.getElementById('status').textContent), null,
    { timeout: 30000 });
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    sub: document.querySelector('#loading .sub').textContent,
    status: document.getElementById('status').textContent,
    description: document.querySelector('meta[name="description"]').content,
  }));
}

const cases = [
  { name: '?lang=en on a Japanese phone', locale: 'ja-JP', query: 'lang=en', want: 'en' },
  { name: 'a phone that prefers English', locale: 'en-US', query: '', want: 'en' },
  { name: 'a phone that prefers Japanese', locale: 'ja-JP', query: '', want: 'ja' },
  { name: 'a language the game lacks', locale: 'fr-FR', query: '', want: 'ja' },
  { name: '?lang=ja on an English phone', locale: 'en-US', query: 'lang=ja', want: 'ja' },
];
const WORDS = {
  en: { sub: 'Card Memory Game', status: /^Loading… \d+\.\d \/ \d+\.\d MB$/, description: /^Tavro is the card game/ },
  ja: { sub: 'トランプ神経衰弱', status: /^読み込み中… \d+\.\d \/ \d+\.\d MB$/, description: /^Tavro（タヴロ）/ },
};

for (const c of cases) {
  test(`${c.name}: the page, its loading screen and the game in ${c.want}, with only its pictures`, async (t) => {
    const server = await h.startServer();
    t.after(() => server.stop());
    const release = server.hold('tavro.data.gz');
    const ctx = await browser.newContext({ ...h.PHONE, locale: c.locale });
    t.after(() => ctx.close());
    const page = await ctx.newPage();
    await page.goto(server.url + '?clock=manual&seed=1' + (c.query ? '&' + c.query : ''));
    const shown = await loadingScreen(page);
    assert.equal(shown.lang, c.want);
    assert.equal(shown.sub, WORDS[c.want].sub);
    assert.match(shown.status, WORDS[c.want].status);
    assert.match(shown.description, WORDS[c.want].description);
    release();
    await page.waitForFunction(() => typeof window.tavroDump === 'function' &&
      window.tavroDump().length > 0 && !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 60000 });
    assert.equal((await h.dump(page)).language, c.want);
    // Each language brings its own packs, each once, and none of another language's.
    const own = Object.keys(server.requests).filter((f) => /^\/tavro-(title|play)-/.test(f));
    const expected = [`/tavro-play-${c.want}.pack.gz`, `/tavro-title-${c.want}.pack.gz`];
    assert.deepEqual(own.sort(), expected);
    for (const f of own) assert.equal(server.requests[f], 1, f);
  });
}

// Waits until the store the page keeps in IndexedDB holds this language as the player's choice.
function storedInThePage(page, code) {
  return page.waitForFunction((code) => new Promise((ok) => {
    const r = indexedDB.open('/tavro');
    r.onsuccess = () => {
      const g = r.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/tavro/store.txt');
      g.onsuccess = () => {
        ok(!!g.result && new TextDecoder().decode(g.result.contents).includes(`Language="${code}"`));
        r.result.close();
      };
    };
  }), code, { timeout: 30000 });
}

test('the language chosen in the settings holds at the next visit, over the browser\'s', async (t) => {
  const server = await h.startServer();
  t.after(() => server.stop());
  const ctx = await browser.newContext({ ...h.PHONE, locale: 'ja-JP' });
  t.after(() => ctx.close());
  let page = await ctx.newPage();
  const open = async (query) => {
    await page.goto(server.url + '?clock=manual&seed=1' + query);
    await page.waitForFunction(() => typeof window.tavroDump === 'function' &&
      window.tavroDump().length > 0 && !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 60000 });
  };
  await open('');
  assert.equal((await h.dump(page)).language, 'ja');
  // Settings, then English in the language row (the frame rests centred on the screen).
  const d = await h.dump(page);
  const settings = d.title.buttons.find((b) => b.tag === 23);
  await h.tap(page, settings.x, settings.y);
  // The menu slides in once its pictures are decoded (real time, off the page's thread); its
  // buttons answer once it rests, and a tap before that lands on nothing.
  const top = d.design.height / 2 - 477 / 2;
  let after;
  for (let i = 0; i < 100; ++i) {
    await h.wait(page, 0.1);
    await h.tap(page, 160 - 144 + 2 * 288 / 3, top + 405 / 5 - 18 + 24);
    after = await h.dump(page);
    if (after.language === 'en') break;
  }
  assert.equal(after.language, 'en');
  assert.equal(after.store.Language, 'en');
  // The store reaches IndexedDB as the game saves; the next visit reads it before it starts.
  await storedInThePage(page, 'en');
  // The next visit, once this one has closed.
  await page.close();
  page = await ctx.newPage();
  await open('');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
  assert.equal((await h.dump(page)).language, 'en');
});

// The settings at rest on a visit: opened from the title, with the frame slid in.
const SETTINGS_LANGUAGE_X = { ja: 160 - 144 + 288 / 3, en: 160 - 144 + 2 * 288 / 3 };
async function openSettings(page) {
  const d = await h.dump(page);
  const settings = d.title.buttons.find((b) => b.tag === 23);
  await h.tap(page, settings.x, settings.y);
  await h.wait(page, 1.5);
  return d.design;
}
function languageY(design) { return design.height / 2 - 477 / 2 + 405 / 5 - 18 + 24; }
// A language's own packs in this build.
function packsOf(code) {
  return ['title', 'play'].map((p) => `tavro-${p}-${code}.pack.gz`)
    .filter((f) => fs.existsSync(path.join(h.WEB, f)));
}
for (const [from, to] of [['ja', 'en'], ['en', 'ja']]) {
  test(`a switch from ${from} to ${to} in the settings fetches ${to}'s pictures once and shows them as a visit in ${to} does`, async (t) => {
    const server = await h.startServer();
    t.after(() => server.stop());
    // The same screen on a visit started in the new language.
    const ref = await h.openGame(browser, server, { query: `clock=manual&seed=1&lang=${to}` });
    t.after(() => ref.ctx.close());
    const design = await openSettings(ref.page);
    const want = await ref.page.screenshot();
    await ref.ctx.close();
    for (const k of Object.keys(server.requests)) delete server.requests[k];

    const { ctx, page, log } = await h.openGame(browser, server,
      { query: `clock=manual&seed=1&lang=${from}` });
    t.after(() => ctx.close());
    const coming = packsOf(to);
    for (const f of coming) assert.equal(server.requests['/' + f], undefined, `${f} waits for the switch`);
    const release = coming.map((f) => server.hold(f));
    await openSettings(page);
    const before = await page.screenshot();
    await h.tap(page, SETTINGS_LANGUAGE_X[to], languageY(design));
    await h.wait(page, 0.2);
    let d = await h.dump(page);
    assert.equal(d.language, to, 'the texts change at once');
    assert.equal(d.store.Language, to);
    if (coming.length) {
      assert.ok(d.assetsPending > 0, 'the new pictures are announced as coming');
      // The bar at the foot of the screen says so, in the title's gold.
      const [r, g, b] = await designPixel(page, await page.screenshot(), design, design.width / 2 - 99, 36);
      assert.ok(r > 200 && g > 150 && b < 130, `the bar shows (${r},${g},${b})`);
    }
    release.forEach((go) => go());
    await page.waitForFunction(() => !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 30000 });
    await h.wait(page, 0.5);
    const got = await page.screenshot();
    const all = { x0: 0, x1: design.width - 1, y0: 0, y1: design.height - 1 };
    const diff = await designDiff(page, got, want, design, all);
    const old = await designDiff(page, got, before, design, all);
    assert.ok(diff.mean < 2, `the settings and the title as on a visit in ${to} (mean difference ${diff.mean.toFixed(2)})`);
    // The comparison tells the languages apart: every text and drawn word has changed.
    assert.ok(old.mean > 6, `unlike the screen in ${from} (mean difference ${old.mean.toFixed(2)})`);
    console.log(`${from} -> ${to}: ${diff.mean.toFixed(2)} from a visit in ${to}, ${old.mean.toFixed(2)} from the screen before`);
    for (const f of coming) assert.equal(server.requests['/' + f], 1, f);
    const wrong = log.filter((l) => /image_load_error|font_open_error|sprite_sheet_error|pageerror|load_error/.test(l));
    assert.deepEqual(wrong, [], log.join("\n"));
  });
}

test('a language chosen mid-visit is kept for offline play, as the first visit\'s is', async (t) => {
  const server = await h.startServer();
  t.after(() => server.stop());
  const { ctx, page, log } = await h.openGame(browser, server, { query: 'clock=manual&seed=1' });
  t.after(() => ctx.close());
  assert.equal((await h.dump(page)).language, 'ja');
  // The worker takes the page over first: the English packs then pass through it.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  const design = await openSettings(page);
  await h.tap(page, SETTINGS_LANGUAGE_X.en, languageY(design));
  await page.waitForFunction(() => !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 30000 });
  await storedInThePage(page, 'en');
  const sent = { ...server.requests };
  await ctx.setOffline(true);
  log.length = 0;
  await page.reload();
  await page.waitForFunction(() => typeof window.tavroDump === 'function' &&
    window.tavroDump().length > 0 && !JSON.parse(window.tavroDump()).assetsPending, null, { timeout: 60000 });
  assert.equal((await h.dump(page)).language, 'en');
  assert.deepEqual(server.requests, sent, 'nothing came from the server');
  const wrong = log.filter((l) => /load_error|image_load_error|font_open_error|pageerror/.test(l));
  assert.deepEqual(wrong, [], log.join('\n'));
});
