// The page around the game: it keeps the browser's own gestures off the game, turns the phone's
// back navigation into the game's back key and registers the service worker for offline play.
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

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('service_worker_error:' + err);
      });
    });
  }
})();
