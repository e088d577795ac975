// The page around the game: it keeps the browser's own gestures off the game, turns the phone's
// back navigation into the game's back key, loads the game and registers the service worker for
// offline play.
'use strict';
var Module = window.Module || {};
window.Module = Module;
(function () {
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

  // The game's script, WebAssembly and data travel gzip-compressed as they are stored
  // (tavro.js.gz, tavro.wasm.gz, tavro.data.gz): a plain static host sends the same bytes as one
  // that compresses, and the browser unpacks them. A browser that cannot unpack loads the plain
  // files as emscripten does by itself.
  var fill = document.getElementById('progress');
  function fail(err) {
    console.warn('load_error:' + err);
    var loading = document.getElementById('loading');
    if (loading) { loading.className = 'error'; document.getElementById('status').textContent = 'Tavro could not start'; }
  }
  function addScript(src) {
    var s = document.createElement('script');
    s.src = src;
    s.onerror = function () { fail(src); };
    document.body.appendChild(s);
  }
  var canUnpack = typeof DecompressionStream === 'function' && typeof Response === 'function' &&
    typeof Blob === 'function' && typeof Blob.prototype.stream === 'function';
  if (!canUnpack) {
    addScript('tavro.js');
  } else {
    var loaded = {}, total = {};
    var showProgress = function () {
      var l = 0, t = 0;
      for (var k in total) { l += Math.min(loaded[k], total[k]); t += total[k]; }
      if (fill && t > 0) fill.style.width = (100 * l / t) + '%';
    };
    var download = function (name) {
      return fetch(name).then(function (res) {
        if (!res.ok) throw new Error(name + ' ' + res.status);
        total[name] = Number(res.headers.get('Content-Length')) || 0;
        loaded[name] = 0;
        var reader = res.body.getReader(), parts = [];
        var pump = function () {
          return reader.read().then(function (r) {
            if (r.done) return new Blob(parts);
            parts.push(r.value);
            loaded[name] += r.value.length;
            showProgress();
            return pump();
          });
        };
        return pump();
      }).then(function (blob) {
        return blob.slice(0, 2).arrayBuffer().then(function (head) {
          var b = new Uint8Array(head);
          // A server that sent the file with its own Content-Encoding has unpacked it already.
          if (b[0] !== 0x1f || b[1] !== 0x8b) return blob.arrayBuffer();
          return new Response(blob.stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
        });
      });
    };
    var wasm = download('tavro.wasm.gz');
    var data = download('tavro.data.gz');
    var script = download('tavro.js.gz');
    Module['instantiateWasm'] = function (imports, done) {
      wasm.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); })
        .then(function (r) { done(r.instance, r.module); }, fail);
      return {};
    };
    // The data file is asked for as the script starts: it is there by then.
    var dataBytes = null;
    Module['getPreloadedPackage'] = function () { return dataBytes; };
    Promise.all([data, script]).then(function (r) {
      dataBytes = r[0];
      addScript(URL.createObjectURL(new Blob([r[1]], { type: 'text/javascript' })));
    }, fail);
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('service_worker_error:' + err);
      });
    });
  }
})();
