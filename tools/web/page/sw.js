// The service worker: every file of the game is cached on the first visit, so the game starts
// offline afterwards. A new build has a new cache name and replaces the old cache.
'use strict';
const CACHE = 'tavro-@VERSION@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tavro-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The plain files, which only a browser that cannot unpack the .gz ones asks for: kept once
// fetched, so that such a browser starts offline too.
const PLAIN = ['tavro.js', 'tavro.wasm', 'tavro.data'];

// Cache first (the files of one build never change), the network for anything else.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const name = new URL(event.request.url).pathname.split('/').pop();
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)
      .then((res) => {
        if (res.ok && PLAIN.includes(name)) c.put(event.request, res.clone());
        return res;
      }))));
});
