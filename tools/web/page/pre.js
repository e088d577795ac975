// Runs before the game starts (emcc --pre-js): the command line, the store on IndexedDB, the
// page's hooks (window.tavroDump, the back key) and the files still coming.
(function () {
  var query = new URLSearchParams(location.search);
  var args = ['--store', '/tavro/store.txt', '--assets', '/assets', '--log', '-'];
  // ?seed=N makes a run replay exactly, as the runner's --seed does.
  if (/^[0-9]+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  // The player's wish for less motion: moves, slides and turns show their ends at once.
  if (window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches) {
    args.push('--reduced-motion');
  }
  // The language the page chose (?lang=, the stored choice, the browser's): the game shows it and
  // the page fetched its pictures.
  if ((window.TAVRO || {}).lang) args.push('--lang', window.TAVRO.lang);
  Module['arguments'] = args;

  // The page (page.js) shows the loading and what went wrong; emscripten's own status lines
  // are not for a player.
  var page = window.TAVRO || {};
  // Runs fn in a task of its own, after those asked for before it: a message the page posts to
  // itself (a timeout of 0 waits at least 4 ms after a few in a row).
  var queued = [], channel = typeof MessageChannel === 'function' ? new MessageChannel() : null;
  if (channel) channel.port1.onmessage = function () { queued.shift()(); };
  function nextTask(fn) {
    if (!channel) return setTimeout(fn, 0);
    queued.push(fn);
    channel.port2.postMessage(0);
  }
  Module['setStatus'] = function () {};
  Module['canvas'] = document.getElementById('canvas');
  // The game's log lines reach the console in a task after the one that wrote them: a card's
  // touch writes one before its sound starts, and writing it takes a millisecond or more at a
  // phone's pace (more with developer tools listening). Under the tests' simulated time they go
  // at once, so that a test reads them in step with what it did.
  var lines = [], atOnce = query.get('clock') === 'manual';
  var writeLines = function () {
    var out = lines;
    lines = [];
    out.forEach(function (l) { (l[0] ? console.warn : console.log)(l[1]); });
  };
  var logLine = function (warn, line) {
    lines.push([warn, line]);
    if (atOnce) writeLines();
    else if (lines.length === 1) nextTask(writeLines);
  };
  Module['print'] = function (line) { logLine(false, line); };
  Module['printErr'] = function (line) { logLine(true, line); };
  Module['onAbort'] = function (what) {
    writeLines();
    if (page.fail) page.fail('start', String(what));
  };

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    if (query.get('clock') === 'manual') ENV['TAVRO_CLOCK'] = 'manual';
    // Settings and progress live in IndexedDB: read them back before the game starts. A browser
    // without it (some private modes) plays on a store kept in memory, and the player is told.
    FS.mkdir('/tavro');
    var keeps = typeof indexedDB !== 'undefined' && indexedDB !== null;
    if (keeps) FS.mount(IDBFS, {}, '/tavro');
    else notKept('storage', 'no indexedDB');
    // One tab at a time writes the store: flock means nothing across tabs, so the browser's lock
    // manager holds it for as long as this page lives; a second tab reads it and does not save.
    if (navigator.locks) {
      addRunDependency('tavro-store-lock');
      navigator.locks.request('tavro-store', { ifAvailable: true }, function (lock) {
        if (!lock) {
          ENV['TAVRO_STORE_IN_USE'] = '1';
          notKept('tab', 'store held by another tab');
        }
        removeRunDependency('tavro-store-lock');
        if (lock) return new Promise(function () {});
      });
    }
    if (!keeps) return;
    addRunDependency('tavro-store');
    FS.syncfs(true, function (err) {
      if (err) notKept('storage', err);
      removeRunDependency('tavro-store');
    });
  });

  // Pictures decoded by the browser (createImageBitmap, off the main thread), kept here until the
  // game makes their textures (engine/backend/web/WebPictures.cpp): file -> {state, bitmap, done}
  // with state 0 decoding, 1 decoded, -1 failed. Only for a page with WebGL, which takes a
  // bitmap into a texture whole; without it the game decodes its pictures itself.
  var pictures = {};
  // Pixels a frame puts into a texture at most (about 2 MB).
  var BAND_PIXELS = 1 << 19;
  // Reads a picture's file and has the browser decode it; settles once it is decoded or failed.
  function startDecode(file, p) {
    var bytes;
    try { bytes = FS.readFile(file); } catch (e) { bytes = null; }
    var blob = bytes && new Blob([bytes], { type: bytes[0] === 0x89 ? 'image/png' : 'image/jpeg' });
    // The pixels as the file has them: neither premultiplied nor converted to the screen's
    // colours, as the game's own decoders give them.
    var as = { premultiplyAlpha: 'none', colorSpaceConversion: 'none' };
    // A large picture is cut into bands of rows, one a frame into its texture. A PNG's size is
    // in its header, so each band is cut from the file as it is decoded, off the main thread;
    // cutting a whole decoded bitmap would copy all of it on the main thread at once.
    var w = 0, h = 0;
    if (bytes && bytes.length >= 24 && bytes[0] === 0x89) {
      w = ((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]) >>> 0;
      h = ((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]) >>> 0;
    }
    // One band at a time: each one's bitmap is made in a task of the main thread, and all of
    // them at once would come in one run of tasks with no frame between them.
    var banded = function (width, height, source) {
      var rows = Math.max(1, Math.floor(BAND_PIXELS / width)), bands = [];
      var next = function () {
        var y = bands.length * rows;
        if (y >= height) return { bands: bands, rows: rows };
        return createImageBitmap(source, 0, y, width, Math.min(rows, height - y), as)
          .then(function (band) { bands.push(band); return next(); },
            function (err) { bands.forEach(function (b) { b.close(); }); throw err; });
      };
      return next();
    };
    return (!blob ? Promise.reject(new Error('no file'))
      : w * h > BAND_PIXELS ? banded(w, h, blob)
      : createImageBitmap(blob, as).then(function (bitmap) {
        if (bitmap.width * bitmap.height <= BAND_PIXELS) return { whole: bitmap };
        return banded(bitmap.width, bitmap.height, bitmap).then(function (got) {
          bitmap.close();
          return got;
        });
      })).then(function (got) {
        if (pictures[file] !== p) {
          (got.bands || [got.whole]).forEach(function (b) { b.close(); });
          return;
        }
        p.bitmap = got.whole || null;
        p.bands = got.bands || null;
        p.rows = got.rows || 0;
        p.next = 0;
        p.state = 1;
      }, function (err) {
        // The game decodes it itself.
        console.warn('picture_decode_error:' + file + ':' + err);
        if (pictures[file] === p) p.state = -1;
      }).then(function () {
        if (Module['_tavro_pictures_news'] && pictures[file] === p) Module['_tavro_pictures_news']();
      });
  }
  Module['tavroPictures'] = {
    usable: function () {
      return typeof createImageBitmap === 'function' && !!page.webgl;
    },
    // ahead: decoded before the game asks (the title's); otherwise the game asked for it.
    decode: function (file, ahead) {
      if (pictures[file]) {
        if (!ahead) pictures[file].asked = true;
        return pictures[file].done;
      }
      var p = pictures[file] = { state: 0, bitmap: null, asked: !ahead };
      // The game asks for a scene's pictures together, on the frame that makes the scene: each
      // is read and handed to the browser in a task of its own, not all in that frame.
      p.done = ahead ? startDecode(file, p) : new Promise(function (go) { nextTask(go); })
        .then(function () { return pictures[file] === p ? startDecode(file, p) : undefined; });
      return p.done;
    },
    state: function (file) { return pictures[file] ? pictures[file].state : -1; },
    // Once the game has launched: what was decoded ahead but not asked for (the other screen
    // height's title) goes.
    dropUnasked: function () {
      Object.keys(pictures).forEach(function (f) {
        if (!pictures[f].asked) Module['tavroPictures'].forget(f);
      });
    },
    forget: function (file) {
      var p = pictures[file];
      if (!p) return;
      delete pictures[file];
      // Letting a bitmap go takes milliseconds: not in the frame that made its texture.
      var gone = (p.bands || []).concat(p.bitmap ? [p.bitmap] : []);
      if (gone.length) nextTask(function () { gone.forEach(function (b) { b.close(); }); });
    },
    // Into the texture bound on gl, red first as the bitmap holds it (from the first band when
    // fresh): 1 all of it, and the bitmap goes; 2 a band, more to come; 0 failed.
    upload: function (file, gl, fresh) {
      var p = pictures[file];
      if (!p || p.state !== 1) {
        console.warn('picture_upload_error:' + file + ':not decoded');
        return 0;
      }
      if (fresh) p.next = 0;
      var went = 1;
      try {
        gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
        if (p.bitmap) {
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, p.bitmap);
        } else {
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, p.next * p.rows, gl.RGBA, gl.UNSIGNED_BYTE, p.bands[p.next]);
          if (++p.next < p.bands.length) went = 2;
        }
      } catch (e) {
        console.warn('picture_upload_error:' + file + ':' + e);
        went = 0;
      }
      gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.BROWSER_DEFAULT_WEBGL);
      if (went !== 2) Module['tavroPictures'].forget(file);
      return went;
    },
    // Settles, true, once the decodes under way (and any they lead to) are done; false at once
    // when none is.
    settled: function () {
      var waiting = Object.keys(pictures).filter(function (f) { return pictures[f].state === 0; })
        .map(function (f) { return pictures[f].done; });
      if (!waiting.length) return Promise.resolve(false);
      return Promise.all(waiting).then(function () {
        return Module['tavroPictures'].settled();
      }).then(function () { return true; });
    },
  };

  // The title's pictures (all the files that came with the script) are decoded before the game
  // starts, while the rest of the start-up runs: the launch then only makes their textures.
  Module['preRun'].push(function () {
    if (!Module['tavroPictures'].usable()) return;
    addRunDependency('tavro-title-pictures');
    var started = false;
    var monitor = Module['monitorRunDependencies'];
    var titleFiles = function (dir) {
      var out = [];
      FS.readdir(dir).forEach(function (n) {
        if (n === '.' || n === '..') return;
        var f = dir + '/' + n;
        if (FS.isDir(FS.stat(f).mode)) out = out.concat(titleFiles(f));
        else if (/\.(png|jpg)$/.test(n)) out.push(f);
      });
      return out;
    };
    var check = function (left) {
      if (monitor) monitor(left);
      // The script's own files are in the file system once its package is unpacked.
      if (started || !FS.analyzePath('/tavro-packs.json').exists) return;
      started = true;
      var done = titleFiles('/assets').map(function (f) { return Module['tavroPictures'].decode(f, true); });
      Promise.all(done).then(function () { removeRunDependency('tavro-title-pictures'); });
    };
    Module['monitorRunDependencies'] = check;
    check();
  });

  // Progress that cannot be kept is said on the page once (page.js words it), besides the
  // console's line.
  function notKept(why, detail) {
    console.warn('store_sync_error:' + why + ':' + detail);
    if (page.notKept) page.notKept(why);
  }

  // Writes the store file through to IndexedDB; one sync at a time, the last request wins.
  var syncing = false, again = false;
  Module['tavroSyncStore'] = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) notKept('storage', err);
      if (again) { again = false; Module['tavroSyncStore'](); }
      else window.dispatchEvent(new Event('tavro-store-synced'));
    });
  };

  Module['onRuntimeInitialized'] = function () {
    var dump = Module.cwrap('tavro_dump', 'string', []);
    window.tavroDump = function () { return dump(); };
    // Simulated time: the promise it returns settles once the pictures that the steps set
    // decoding are decoded and drawn (frames more, of no time), so that what a test sees after
    // it never depends on how fast the browser decodes.
    var advance = Module.cwrap('tavro_advance', null, ['number']);
    var goingIn = Module.cwrap('tavro_pictures_going_in', 'number', []);
    window.tavroAdvance = function (s) {
      advance(s);
      return Module['tavroPictures'].settled().then(function (waited) {
        if (waited) advance(0);
        // A large picture goes into its texture a band a frame.
        for (var n = 0; goingIn() && n < 64; n++) advance(0);
      });
    };
    window.tavroBackKey = Module.cwrap('tavro_back_key', null, []);
    // A touch, click or key is handled in its own event's task, once SDL's listeners have
    // queued it (the game adds these when its window is open, so they come after SDL's): its
    // sound starts without waiting for the next frame.
    var inputNow = Module.cwrap('tavro_input_now', null, []);
    Module['tavroListenInput'] = function () {
      ['touchstart', 'touchend', 'touchcancel', 'mousedown', 'mouseup', 'keydown', 'keyup']
        .forEach(function (type) { window.addEventListener(type, function () { inputNow(); }); });
    };
    // Before the game starts: it learns which files are still coming.
    if (page.runtimeReady) page.runtimeReady();
  };
})();
