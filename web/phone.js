// What a phone game does for its player beyond the game itself.
//
// Out of sight, out of hearing: a hidden page (another tab or app, the phone locked) stops its
// sound at once (the game pauses too, engine/sdl/WebPage.cpp) and takes it up again when
// it comes back, where the paused game keeps it silent until the player's tap.
(function () {
  if (typeof document == 'undefined') return;
  var silenced = false;
  document.addEventListener('visibilitychange', function () {
    var audio = Module['SDL2'] && Module['SDL2'].audioContext;
    if (!audio) return;
    if (document.hidden && audio.state === 'running') {
      silenced = true;
      audio.suspend();
    } else if (!document.hidden && silenced) {
      silenced = false;
      audio.resume();
    }
  });
})();

// The screen stays awake while the game is in front (a Screen Wake Lock, taken again each time
// the page comes back, as the browser drops it when the page is hidden). Browsers grant the
// lock only to a page the reader has used, so it is asked for at the first touch, click or key.
(function () {
  if (typeof navigator == 'undefined' || !navigator.wakeLock || typeof document == 'undefined') return;
  var lock = null, asking = false;
  function hold() {
    if (lock || asking || document.visibilityState !== 'visible') return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (held) {
      asking = false;
      lock = held;
      held.addEventListener('release', function () { lock = null; });
    }, function () {
      asking = false;  // refused (no permission yet, a battery saver): asked again at the next use
    });
  }
  document.addEventListener('visibilitychange', hold);
  ['pointerdown', 'keydown', 'touchstart'].forEach(function (type) {
    document.addEventListener(type, hold, { capture: true, passive: true });
  });
})();
