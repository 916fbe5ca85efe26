// Runs before the game: the save folder lives in the browser's IndexedDB. It is loaded
// before the program starts and copied back after every save (Application::
// FlushPersistentData), so a tab closed right after a win keeps the win.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  // The program keeps its data under $XDG_DATA_HOME/huebound and the player's settings
  // under $XDG_CONFIG_HOME/huebound, as on the desktop: both in the stored folder.
  ENV['XDG_DATA_HOME'] = '/persistent';
  ENV['XDG_CONFIG_HOME'] = '/persistent/config';
  FS.mkdir('/persistent');
  FS.mount(IDBFS, {}, '/persistent');
  addRunDependency('huebound-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Huebound: saved progress could not be read from this browser: ' + error);
    removeRunDependency('huebound-saves');
  });
  // One tab at a time keeps progress, as one copy of the game on the desktop does: a copy
  // would otherwise write its older files over the other tab's. A reloading tab's lock goes
  // with its old page, so the new one waits a moment for it.
  if (typeof navigator != 'undefined' && navigator.locks && typeof AbortController == 'function') {
    addRunDependency('huebound-saves-lock');
    var waited = new AbortController();
    var timer = setTimeout(function () { waited.abort(); }, 2000);
    navigator.locks.request('huebound-saves', { signal: waited.signal }, function () {
      clearTimeout(timer);
      removeRunDependency('huebound-saves-lock');
      return new Promise(function () {});  // held while the page lives
    }).catch(function () {
      Module['hueboundSavesElsewhere'] = true;
      console.warn('Huebound is open in another tab: this one plays on but keeps no progress');
      removeRunDependency('huebound-saves-lock');
    });
  }
});

// One copy at a time; saves made during a copy are taken by one more copy after it.
Module['hueboundSavesInFlight'] = 0;
(function () {
  var again = false;
  function copied(error) {
    if (error) console.warn('Huebound: progress could not be stored in this browser: ' + error);
    if (again) {
      again = false;
      FS.syncfs(false, copied);
      return;
    }
    Module['hueboundSavesInFlight'] = 0;
  }
  Module['hueboundFlushSaves'] = function () {
    if (Module['hueboundSavesElsewhere']) return;
    if (Module['hueboundSavesInFlight']) {
      again = true;
      return;
    }
    Module['hueboundSavesInFlight'] = 1;
    FS.syncfs(false, copied);
  };
})();

// The screen as JSON (engine/sdl/WebPage.cpp): its scene, buttons and texts.
Module['hueboundScreen'] = function () {
  if (!Module['calledRun']) return { scene: '', buttons: [], texts: [] };  // still loading
  return JSON.parse(UTF8ToString(Module['_huebound_describe_screen']()));
};
