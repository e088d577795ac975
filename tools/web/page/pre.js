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
  Module['arguments'] = args;

  // The page (page.js) shows the loading and what went wrong; emscripten's own status lines
  // are not for a player.
  var page = window.TAVRO || {};
  Module['setStatus'] = function () {};
  Module['canvas'] = document.getElementById('canvas');
  Module['print'] = function (line) { console.log(line); };
  Module['printErr'] = function (line) { console.warn(line); };
  Module['onAbort'] = function (what) {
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
    window.tavroAdvance = Module.cwrap('tavro_advance', null, ['number']);
    window.tavroBackKey = Module.cwrap('tavro_back_key', null, []);
    // Before the game starts: it learns which files are still coming.
    if (page.runtimeReady) page.runtimeReady();
  };
})();
