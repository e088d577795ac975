// Progress that cannot be kept in the browser is said on the page, once, in the game's words,
// and the notice closes: no IndexedDB at all, IndexedDB that cannot be opened, a write that
// fails (the quota), a second tab. The game always starts and plays on.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('./harness.js');

let server, browser;
test.before(async () => {
  server = await h.startServer();
  browser = await h.launchBrowser();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

async function notice(page) {
  return page.evaluate(() => {
    const n = document.getElementById('notice');
    return n.getClientRects().length > 0 ? document.getElementById('notice-text').textContent : null;
  });
}

// The sound switch on the title: a change the game saves at once.
async function saveSomething(page) {
  await h.wait(page, 0.5);
  await h.tap(page, 230, 106.5);
  await h.wait(page, 0.5);
}

const NOT_KEPT = /進み具合を保存していません/;
for (const [what, breakIt, afterStart] of [
  ['a browser without IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); }, null],
  ['IndexedDB that cannot be opened', () => {
    IDBFactory.prototype.open = function () { throw new DOMException('not allowed', 'SecurityError'); };
  }, null],
  ['a write that fails', null, () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };
  }],
]) {
  test(`${what}: the game plays on and the player is told once that progress is not kept`, async () => {
    const ctx = await browser.newContext(h.PHONE);
    if (breakIt) await ctx.addInitScript(breakIt);
    const { page, log } = await h.openGame(browser, server, { context: ctx });
    if (afterStart) {
      await h.wait(page, 0.5);
      assert.equal(await notice(page), null, 'nothing to tell before a write fails');
      await page.evaluate(afterStart);
    }
    await saveSomething(page);
    await page.waitForFunction(() => !document.getElementById('notice').hidden, null, { timeout: 20000 });
    assert.match(await notice(page), NOT_KEPT);
    const d = await h.dump(page);
    assert.equal(d.scene, 'title');
    assert.equal(d.store.settingFlag, 2, 'the game keeps the change for this visit');
    assert.ok(log.some((l) => l.startsWith('store_sync_error:storage')), log.join('\n'));
    assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
    // Closed, it stays closed however often saving fails again.
    await page.click('#notice-close');
    await saveSomething(page);
    await page.evaluate(() => new Promise((ok) => setTimeout(ok, 300)));
    assert.equal(await notice(page), null);
    await ctx.close();
  });
}

test('a second tab is told that its progress will not be saved', async () => {
  const first = await h.openGame(browser, server);
  const second = await h.openGame(browser, server, { context: first.ctx });
  assert.equal(await notice(first.page), null, 'the first tab saves');
  assert.match(await notice(second.page), /ほかのタブでも開いています/);
  await first.ctx.close();
});
