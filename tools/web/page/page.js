// The page around the game: it keeps the browser's own gestures off the game, turns the phone's
// back navigation into the game's back key, loads the game in two steps (what the title needs,
// then the rest behind it), says how far the loading is and what went wrong, and registers the
// service worker for offline play once every file is kept.
'use strict';
var Module = window.Module || {};
window.Module = Module;
(function () {
  var T = window.TAVRO;
  function block(e) { e.preventDefault(); }
  // No context menu on a long press, no pinch or double-tap zoom, no scrolling or pull-to-refresh.
  document.addEventListener('contextmenu', block);
  document.addEventListener('gesturestart', block);
  document.addEventListener('dblclick', block);
  document.addEventListener('touchmove', block, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  document.addEventListener('selectstart', block);

  // Android's back button walks the history: keep one entry of our own and give every press to
  // the game as its back key.
  if (window.history && history.pushState) {
    history.replaceState({ tavro: 'base' }, '');
    history.pushState({ tavro: 'game' }, '');
    window.addEventListener('popstate', function () {
      history.pushState({ tavro: 'game' }, '');
      if (window.tavroBackKey) window.tavroBackKey();
    });
  }

  function el(id) { return document.getElementById(id); }
  function mb(n) { return (n / 1048576).toFixed(1); }

  // What the title needs, and what follows it in the order a player needs it. The language's own
  // pictures come with each: its title pictures with the title's, the rest before the play pack
  // (added once the language is known). Japanese has packs of its own too: the pictures that
  // every other language redraws, which no other language's player downloads.
  var FIRST = ['tavro.js', 'tavro.wasm', 'tavro.data'];
  var PLAY = 'tavro-play.pack';
  var LATER = [PLAY, 'tavro-music.pack'];
  var titlePack = null;  // the language's title pictures, written before the game starts
  var counted = [PLAY];  // the packs the game's own bar counts
  // The files are stored gzip-compressed (NAME.gz), so that a plain static host sends the small
  // files; a browser that cannot unpack fetches the plain ones.
  function wire(name) { return T.unpacks ? name + '.gz' : name; }
  function size(name) { return T.sizes[name][T.unpacks ? 0 : 1]; }

  // --- what went wrong, in a player's words (in the page's language) ---
  // A text with %s in the catalogue's form, each %s replaced by the next value.
  function say(text) {
    var values = Array.prototype.slice.call(arguments, 1);
    return T.tr(text).replace(/%s/g, function () { return String(values.shift()); });
  }
  var WORDS = {
    missing: function (f, d) { return say('ゲームのファイル（%s）がサーバーにありません（%s）。', f, d); },
    network: function () { return say('サーバーにつながりません。電波やWi-Fiの状態を確かめて、もう一度お試しください。'); },
    cut: function () { return say('ダウンロードが途中で切れました。もう一度お試しください。'); },
    damaged: function (f) { return say('ゲームのファイル（%s）が壊れています。もう一度お試しください。', f); },
    unsupported: function () { return say('このブラウザではTavroを動かせません。新しいブラウザでお試しください。'); },
    start: function () { return say('Tavroを起動できませんでした。もう一度お試しください。'); },
  };
  function failure(kind, file, detail) {
    var e = new Error(kind + ':' + file + (detail !== undefined ? ':' + detail : ''));
    e.kind = kind;
    e.file = file;
    e.detail = detail;
    return e;
  }
  function words(e) {
    var say = WORDS[e.kind] || WORDS.start;
    return say(e.file, e.detail);
  }

  // --- progress that cannot be kept (pre.js tells), said once, until the player closes it ---
  var KEEP_WORDS = {
    storage: 'このブラウザは進み具合を保存していません。ページを閉じると、設定とクリアしたステージは消えます。',
    tab: 'Tavroはほかのタブでも開いています。このタブでの進み具合は保存されません。',
  };
  var told = {};
  T.notKept = function (why) {
    if (told[why]) return;
    told[why] = true;
    el('notice-text').textContent = T.tr(KEEP_WORDS[why] || KEEP_WORDS.storage);
    el('notice').hidden = false;
  };
  el('notice-close').onclick = function () { el('notice').hidden = true; };

  // --- downloads, counted as they arrive ---
  var got = {};
  var runtime = false;  // the game has started: the packs go to it
  function showProgress() {
    var l = 0, t = 0;
    FIRST.concat(titlePack ? [titlePack] : []).forEach(function (n) {
      l += Math.min(got[n] || 0, size(n));
      t += size(n);
    });
    if (!runtime) {
      if (el('loading').className === 'error') return;  // the reason stays in view
      el('progress').style.width = Math.max(2, 100 * l / t) + '%';
      el('status').textContent = say('読み込み中… %s / %s MB', mb(l), mb(t));
    } else if (Module._tavro_assets_progress && counted.some(function (n) { return !delivered[n]; })) {
      // The game's own bar waits for the play pack (or a language chosen since) only: the music
      // starts when it comes.
      var c = 0, all = 0;
      counted.forEach(function (n) {
        c += delivered[n] ? size(n) : Math.min(got[n] || 0, size(n));
        all += size(n);
      });
      Module._tavro_assets_progress(c / all);
    }
  }

  // The page's own responses go into the service worker's cache, so that it never downloads
  // the game a second time to keep it.
  var keeping = [];
  function keep(name, blob, type) {
    if (!T.unpacks || !window.caches) return;
    // Served from there, or kept by it as it passed (a language's packs, which it may have
    // passed before it took the page over: kept here too).
    var worker = navigator.serviceWorker && navigator.serviceWorker.controller;
    if (worker && !ownPack(name)) return;
    keeping.push(caches.open('tavro-' + T.version).then(function (c) {
      return c.put(type ? name : wire(name),
        new Response(blob, { headers: { 'Content-Type': type || 'application/gzip' } }));
    }).catch(function (err) { console.warn('cache_error:' + name + ':' + err); }));
  }

  function download(name) {
    got[name] = 0;
    // The page asked for the first files already; a second try asks again.
    var asked = T.early && T.early[name];
    if (asked) delete T.early[name];
    return (asked || fetch(wire(name))).catch(function (err) {
      throw failure('network', name, err.message);
    }).then(function (res) {
      if (!res.ok) throw failure('missing', wire(name), res.status);
      var reader = res.body.getReader(), parts = [];
      var pump = function () {
        return reader.read().then(function (r) {
          if (r.done) return new Blob(parts);
          parts.push(r.value);
          got[name] += r.value.length;
          showProgress();
          return pump();
        }, function (err) { throw failure('cut', name, err.message); });
      };
      return pump();
    }).then(function (blob) {
      // The stored file, or the plain one where the host unpacked it on the way.
      var sizes = T.sizes[name];
      if (blob.size !== size(name) && blob.size !== sizes[1]) throw failure('cut', name, blob.size);
      var unpacked = T.unpacks ? T.unpack(blob) : Promise.resolve(new Response(blob));
      return unpacked.then(function (r) { return r.arrayBuffer(); }).then(function (bytes) {
        if (bytes.byteLength !== sizes[1]) throw new Error(bytes.byteLength);
        keep(name, blob);
        return bytes;
      }).catch(function (err) {
        throw err.kind ? err : failure('damaged', name, err.message);
      });
    });
  }
  // A cut or failed connection is tried once more by itself; a missing file is not.
  function fetchOnce(name) {
    return download(name).catch(function (e) {
      if (e.kind !== 'cut' && e.kind !== 'network') throw e;
      console.warn('load_retry:' + e.message);
      return download(name);
    });
  }

  // --- the loading screen ---
  var booted = false;
  function showError(e) {
    console.warn('load_error:' + e.message);
    var loading = el('loading');
    if (runtime || loading.className === 'done') return showLate(e);
    loading.className = 'error';
    el('status').textContent = say('読み込めませんでした');
    el('reason').textContent = words(e);
    el('reason').hidden = false;
    el('retry').hidden = false;
  }
  el('retry').onclick = function () {
    // A game that began to start cannot be started twice: the page starts again.
    if (booted) { location.reload(); return; }
    el('loading').className = '';
    el('reason').hidden = true;
    el('retry').hidden = true;
    start();
  };
  T.fail = function (kind, detail) { showError(failure(kind, 'tavro', detail)); };

  // A language's own packs, each of which only a page in that language fetches.
  function ownPack(name) { return /^tavro-(title|play)-[a-z]+\.pack$/.test(name); }
  function packsOf(code) {
    return ['title', 'play'].map(function (part) { return 'tavro-' + part + '-' + code + '.pack'; })
      .filter(function (n) { return T.sizes[n]; });
  }

  // --- step one: the script, the WebAssembly and the title's pictures ---
  var first = {};
  // The language's packs, once the page knows the language (a build without them has none).
  var language = T.langReady.then(function (code) {
    var own = function (part) { var n = 'tavro-' + part + '-' + code + '.pack'; return T.sizes[n] ? n : null; };
    titlePack = own('title');
    var langPlay = own('play');
    if (langPlay) LATER.splice(LATER.indexOf(PLAY), 0, langPlay);
    if (Object.keys(got).length) showProgress();  // the count so far, in the language now known
    return code;
  });
  function start() {
    if (typeof WebAssembly !== 'object') return showError(failure('unsupported', 'WebAssembly'));
    var fetchFirst = function (n) {
      if (!first[n]) first[n] = fetchOnce(n).catch(function (e) { first[n] = null; throw e; });
      return first[n];
    };
    // The title draws the language's own pictures, which no other pack holds: they are needed.
    var jobs = FIRST.map(fetchFirst).concat([language.then(function () {
      return titlePack ? fetchFirst(titlePack) : null;
    })]);
    // The rest starts as soon as the link is free of what the title needs; from the offline
    // cache, once the game runs, so that unpacking it leaves the start alone.
    var offline = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
    Promise.all(jobs).then(function (r) {
      if (r[3]) arrived[titlePack] = r[3];
      boot(r[0], r[1], r[2]);
      if (offline) laterOnStart = true; else later();
    }, showError);
  }
  function boot(script, wasm, data) {
    booted = true;
    Module['instantiateWasm'] = function (imports, done) {
      WebAssembly.instantiate(wasm, imports).then(function (r) { done(r.instance, r.module); },
        function (err) { showError(failure('damaged', 'tavro.wasm', err.message)); });
      return {};
    };
    // The data file is asked for as the script starts: it is there by then.
    Module['getPreloadedPackage'] = function () { return data; };
    var s = document.createElement('script');
    s.src = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
    s.onerror = function () { showError(failure('damaged', 'tavro.js')); };
    document.body.appendChild(s);
  }

  // --- step two: the packs of the rest, delivered into the game's asset folder ---
  var arrived = {}, delivered = {}, packs = [], list = {};
  function later() {
    el('late').hidden = true;
    fetchChosen();
    LATER.reduce(function (p, n) {
      return p.then(function () {
        if (arrived[n]) return null;
        return fetchOnce(n).then(function (bytes) { arrived[n] = bytes; deliver(); });
      });
    }, Promise.resolve()).then(whenAllKept, showLate);
  }
  function showLate(e) {
    el('late-reason').textContent = words(e);
    el('late').hidden = false;
  }
  el('late-retry').onclick = later;

  // A pack: a 4-byte little-endian length, that much JSON ({"files": [[name, size], ...]}), then
  // the files' bytes in that order.
  function unpackInto(bytes) {
    var view = new DataView(bytes);
    var n = view.getUint32(0, true);
    var head = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 4, n)));
    var at = 4 + n, names = [];
    head.files.forEach(function (f) {
      var path = '/assets/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, new Uint8Array(bytes, at, f[1]));
      at += f[1];
      names.push(f[0]);
    });
    return names;
  }
  // The game asks for a picture by its own name and finds the language's copy under lang/.
  function assetName(file) { return file.replace(/^lang\/[^/]+\//, ''); }
  function deliverPack(n) {
    delivered[n] = true;
    var names = unpackInto(arrived[n]);
    arrived[n] = true;  // the bytes are in the file system now
    Module.ccall('tavro_assets_arrived', null, ['string'], [names.map(assetName).join('\n')]);
  }
  // One pack a task: what waited for a pack's files runs with them (the sheets are read, the
  // music starts), and the page stays free to draw between two packs.
  function deliver() {
    if (!runtime) return;
    var n = LATER.filter(function (p) { return arrived[p] && !delivered[p]; })[0];
    if (!n) return;
    deliverPack(n);
    setTimeout(deliver, 0);
  }

  // --- a language chosen in the game's settings mid-visit ---
  // The game tells the page (engine/Page.h) and waits for the files announced here, in this very
  // call, before it shows the language: its pictures that are still coming are waited for, never
  // shown in the language left or missing. Each pack is fetched once a visit; the worker keeps it
  // for offline play.
  var chosen = [];  // the packs of languages chosen mid-visit, in the order chosen
  T.told = function (what, value) {
    if (what !== 'languageChosen' || T.languages.indexOf(value) < 0) return;
    // The page's own words (a failure to say) follow the game's.
    T.lang = value;
    document.documentElement.lang = value;
    var own = (list.languages || {})[value] || {};
    var fresh = packsOf(value).filter(function (n) {
      return !arrived[n] && LATER.indexOf(n) < 0 && n !== titlePack && chosen.indexOf(n) < 0;
    });
    if (!fresh.length) return;
    var names = [];
    fresh.forEach(function (n) {
      chosen.push(n);
      names = names.concat(own[n.indexOf('tavro-title-') === 0 ? 'title' : 'play'] || []);
    });
    counted = fresh;
    if (names.length) Module.ccall('tavro_assets_expect', null, ['string'], [names.join('\n')]);
    fetchChosen();
  };
  var fetchingChosen = null;
  function fetchChosen() {
    if (fetchingChosen || !chosen.some(function (n) { return !arrived[n]; })) return;
    fetchingChosen = chosen.reduce(function (p, n) {
      return p.then(function () {
        if (arrived[n]) return null;
        return fetchOnce(n).then(function (bytes) { arrived[n] = bytes; deliverPack(n); });
      });
    }, Promise.resolve()).then(function () {
      fetchingChosen = null;
      fetchChosen();  // one chosen meanwhile
    }, function (e) {
      fetchingChosen = null;
      showLate(e);
    });
  }
  // Called by the game's script (pre.js) once it runs and before it starts: it is told which
  // files are still coming, and gets those that came already.
  var laterOnStart = false;
  T.runtimeReady = function () {
    runtime = true;
    // The language's title pictures are there before the title is made.
    if (titlePack && arrived[titlePack] && arrived[titlePack] !== true) {
      unpackInto(arrived[titlePack]);
      arrived[titlePack] = true;
    }
    if (laterOnStart) setTimeout(later, 0);
    el('loading').className = 'done';
    list = JSON.parse(FS.readFile('/tavro-packs.json', { encoding: 'utf8' }));
    packs = list.packs;
    var coming = [];
    packs.forEach(function (p) { if (!delivered[p.file]) coming = coming.concat(p.files); });
    // The language's own, by the names the game asks for: its pictures wait for them.
    var own = (list.languages || {})[T.lang];
    var langPlay = packsOf(T.lang).filter(function (n) { return LATER.indexOf(n) >= 0; })[0];
    if (own && langPlay && !delivered[langPlay]) coming = coming.concat(own.play);
    if (coming.length) Module.ccall('tavro_assets_expect', null, ['string'], [coming.join('\n')]);
    // Packs here already are written after the game's first frame, not in the task that starts it.
    setTimeout(deliver, 0);
  };

  // Once every file is kept, the service worker takes over; it finds the game in its cache.
  function whenAllKept() {
    Promise.all(keeping).then(function () {
      if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('service_worker_error:' + err);
      });
    });
  }

  keep('page.js', T.pageBlob);
  if (T.html) keep('./', new Blob([T.html]), 'text/html; charset=utf-8');
  start();
  // Making the drawing context takes the browser a long moment: it is made while the game
  // downloads, with the attributes the game asks for, and the game finds it made. Without WebGL
  // nothing is made, and the game draws on its own.
  setTimeout(function () {
    try {
      T.webgl = !!el('canvas').getContext('webgl', { alpha: false, antialias: false, depth: true,
        stencil: false, premultipliedAlpha: true, preserveDrawingBuffer: false });
    } catch (e) { /* the game finds no WebGL either */ }
  }, 0);
})();
