// The service worker: every file of the game is kept, so the game starts offline afterwards. On a
// first visit the page has put what it downloaded into the cache already and registers this
// worker only then: what is missing (the page itself, the manifest, the icons) comes from the
// browser's own cache where it is there, so nothing is downloaded twice. An update (a new build
// has a new cache name) fetches its files anew and replaces the old cache.
'use strict';
const CACHE = 'tavro-@VERSION@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  // No worker before this one: the browser's cache holds this very build, the page as the tab
  // that registered us asked for it (its address may have a query).
  const first = !self.registration.active;
  const mode = first ? 'force-cache' : 'no-cache';
  const pageUrl = first ? self.clients.matchAll({ type: 'window', includeUncontrolled: true })
    .then((tabs) => (tabs.find((t) => t.url.startsWith(self.registration.scope)) || {}).url || './')
    : Promise.resolve('./');
  event.waitUntil(Promise.all([caches.open(CACHE), pageUrl]).then(([c, page]) => Promise.all(FILES.map((f) =>
    c.match(f, { ignoreSearch: true }).then((hit) => hit || fetch(f === './' ? page : f, { cache: mode })
      .then((res) => {
        if (!res.ok) throw new Error(f + ' ' + res.status);
        return c.put(f, res);
      }))))).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tavro-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The plain files, which only a browser that cannot unpack the .gz ones asks for: kept once
// fetched, so that such a browser starts offline too.
const PLAIN = ['page.js', 'tavro.js', 'tavro.wasm', 'tavro.data', 'tavro-play.pack', 'tavro-music.pack'];

// A language's own packs are in no list: a player keeps those of the languages played, as the
// page or this worker fetched them (a language chosen in the settings brings its packs then).
function ownPack(name) { return /^tavro-(title|play)-[a-z]+\.pack(\.gz)?$/.test(name); }

// Cache first (the files of one build never change), the network for anything else. The page is
// kept as "./" however it was asked for.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  const name = url.pathname.split('/').pop();
  const key = event.request.mode === 'navigate' || name === 'index.html' ? './' : event.request;
  // Looked up by name, so that a worker on its way out never makes its old cache again.
  event.respondWith(caches.match(key, { ignoreSearch: true, cacheName: CACHE })
    .then((hit) => hit || fetch(event.request).then((res) => {
      if (res.ok && (PLAIN.includes(name) || ownPack(name))) {
        const copy = res.clone();
        caches.open(CACHE).then((c) => c.put(event.request, copy));
      }
      return res;
    })));
});
