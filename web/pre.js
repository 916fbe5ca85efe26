// Runs before the game: the player's files (saves, settings) are kept in this browser's
// IndexedDB, one record a file. They are read into the program's folder before it starts,
// and each file the program writes is stored on its own as soon as it is written
// (Application::FlushPersistentData), so a tab closed right after a win keeps the win.
//
// The store and the one-tab lock are named after the game and the page's folder: two copies
// of the game on one site, at different paths, keep apart. How storage fares (kept, failing,
// held by another tab, unavailable) goes to the program (Application::ReportStorage), which
// tells the player once, in plain words, as on the desktop.
(function () {
  var root = '/persistent';
  var folder = typeof location == 'object' ? location.pathname.slice(0, location.pathname.lastIndexOf('/') + 1) : '/';
  var name = 'huebound ' + folder;
  var states = { kept: 0, failing: 1, elsewhere: 2, unavailable: 3 };
  // What the page's tests and scripts can see of it.
  var storage = Module['hueboundStorage'] = { name: name, state: 'kept', why: '' };
  Module['hueboundSavesInFlight'] = 0;

  // Marks a reason for the translators' template: the game translates it where it shows it.
  function N_(text) { return text; }

  var told = false;  // whether the program is running, so it can be told
  function report(state, why) {
    why = why || '';
    if (storage.state === state && storage.why === why) return;
    storage.state = state;
    storage.why = why;
    if (state === 'failing') console.warn('Huebound: progress could not be saved: ' + why);
    else if (state !== 'kept') console.warn('Huebound: progress is not being kept: ' + why);
    if (told) ccall('huebound_report_storage', null, ['number', 'string'], [states[state], why]);
  }
  var started = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (started) started();
    told = true;
    if (storage.state !== 'kept') {
      ccall('huebound_report_storage', null, ['number', 'string'], [states[storage.state], storage.why]);
    }
  };

  var db = null;        // the open store, or null: nothing is kept
  var holder = false;   // this tab holds the lock: it alone writes
  var stored = {};      // path (under root) -> the bytes the store holds for it
  var dirty = {};       // paths whose last write failed: written again whatever they hold
  var retry = null, wait = 1000;

  function why(error, fallback) {
    var kind = error && error.name;
    // TRANSLATORS: the page's storage notice, after "Progress could not be saved:" or
    // "Progress will not be kept:": why; about 45 characters. A browser's error name in
    // brackets may follow a reason.
    if (kind === 'QuotaExceededError') return N_("the browser's storage for this site is full");
    if (kind === 'SecurityError' || (kind === 'UnknownError' && /denied/i.test(error.message))) {
      return N_("this browser blocks this site's storage");  // Chromium's answer when site data is blocked
    }
    return fallback + (kind ? ' (' + kind + ')' : '');
  }

  // The program's files, path (under root) -> bytes.
  function localFiles() {
    var out = {};
    (function walk(dir, rel) {
      FS.readdir(dir).forEach(function (entry) {
        if (entry === '.' || entry === '..') return;
        var path = dir + '/' + entry, stat = FS.lstat(path);
        if (FS.isDir(stat.mode)) walk(path, rel + entry + '/');
        else if (FS.isFile(stat.mode)) out[rel + entry] = FS.readFile(path);
      });
    })(root, '');
    return out;
  }

  function same(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function place(path, bytes) {
    var full = root + '/' + path;
    FS.mkdirTree(full.replace(/\/[^/]*$/, ''));
    FS.writeFile(full, bytes);
  }

  // Stores what changed since the last time, in one transaction: a few small files, so it
  // lands in milliseconds. A write that fails is said once, and tried again later.
  function flush() {
    if (!db || !holder) return;
    var files = localFiles(), puts = {}, gone = [];
    for (var path in files) if (dirty[path] || !same(files[path], stored[path])) puts[path] = files[path];
    for (path in stored) if (!(path in files)) gone.push(path);
    for (path in dirty) if (!(path in files) && gone.indexOf(path) < 0) gone.push(path);
    var paths = Object.keys(puts).concat(gone);
    if (paths.length === 0) return;
    var tx;
    try {
      tx = db.transaction('files', 'readwrite');
      var store = tx.objectStore('files');
      for (path in puts) store.put(puts[path], path);
      gone.forEach(function (p) { store.delete(p); });
      if (tx.commit) tx.commit();  // now, not when the frame that saved has ended
    } catch (error) {  // the connection closed under the page (the browser cleared its data)
      failed(paths, error);
      return;
    }
    paths.forEach(function (p) {
      delete dirty[p];
      if (p in puts) stored[p] = puts[p];
      else delete stored[p];
    });
    ++Module['hueboundSavesInFlight'];
    tx.oncomplete = function () {
      --Module['hueboundSavesInFlight'];
      wait = 1000;
      if (Object.keys(dirty).length === 0 && storage.state === 'failing') report('kept');
    };
    tx.onabort = function () {
      --Module['hueboundSavesInFlight'];
      failed(paths, tx.error);
    };
  }

  function failed(paths, error) {
    paths.forEach(function (p) { dirty[p] = true; });
    // TRANSLATORS: the page's storage notice, as above: why progress could not be saved.
    report('failing', why(error, N_('the browser did not store it')));
    if (retry === null) {
      retry = setTimeout(function () { retry = null; flush(); }, wait);
      wait = Math.min(2 * wait, 30000);
    }
  }
  Module['hueboundFlushSaves'] = flush;

  // Reads every stored file; done(error, files).
  function readAll(done) {
    var out = {};
    try {
      var cursor = db.transaction('files', 'readonly').objectStore('files').openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return done(null, out);
        out[c.key] = new Uint8Array(c.value);
        c.continue();
      };
      cursor.onerror = function () { done(cursor.error); };
    } catch (error) {
      done(error);
    }
  }

  // The files the page kept before the store had its own name: one database for every copy
  // on the site, written whole by the generated file system. Read, never changed, so a copy
  // that has not been updated yet still finds them. done(files or null).
  function readEarlierPage(done) {
    var request;
    try {
      request = indexedDB.open('/persistent');
    } catch (error) {
      return done(null);
    }
    request.onupgradeneeded = function (event) {
      if (event.oldVersion === 0) request.transaction.abort();  // there is none: make none
    };
    request.onerror = function () { done(null); };
    request.onsuccess = function () {
      var old = request.result, out = {};
      try {
        var cursor = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA').openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) {
            old.close();
            return done(out);
          }
          var prefix = root + '/';
          if (typeof c.key == 'string' && c.key.indexOf(prefix) === 0 && c.value && c.value.contents) {
            out[c.key.slice(prefix.length)] = new Uint8Array(c.value.contents);
          }
          c.continue();
        };
        cursor.onerror = function () { old.close(); done(null); };
      } catch (error) {
        old.close();
        done(null);
      }
    };
  }

  // Opens the store, made on the first visit with the earlier page's files in it (in the
  // same transaction, so a visit cut short makes no store and the next one copies again).
  function openStore(done) {
    if (typeof indexedDB == 'undefined' || !indexedDB) {
      return done(null, 'this browser offers the page no storage');
    }
    function attempt(earlier) {
      var request;
      try {
        request = indexedDB.open(name, 1);
      } catch (error) {
        // TRANSLATORS: the page's storage notice, as above: why progress will not be kept.
        return done(null, why(error, N_("the browser's storage could not be opened")));
      }
      request.onupgradeneeded = function (event) {
        if (!earlier) {  // a new store: first fetch what the earlier page kept
          request.transaction.abort();
          readEarlierPage(function (files) { attempt(files || {}); });
          return;
        }
        var files = request.result.createObjectStore('files');
        for (var path in earlier) files.put(earlier[path], path);
      };
      request.onerror = function (event) {
        if (request.error && request.error.name === 'AbortError' && !earlier) return;  // reading the earlier page's
        event.preventDefault();
        done(null, why(request.error, N_("the browser's storage could not be opened")));
      };
      request.onblocked = function () {};
      request.onsuccess = function () {
        var opened = request.result;
        // Another copy of the page asks for a newer store: this one gives way.
        opened.onversionchange = function () {
          opened.close();
          db = null;
          // TRANSLATORS: the page's storage notice, as above: why progress will not be kept.
          report('unavailable', N_('a newer version of the game was opened on this site'));
        };
        done(opened);
      };
    }
    attempt(null);
  }

  // Takes the one-tab lock once it is free; a reloading tab's lock goes with its old page,
  // so the new one waits a moment before it plays without it. ready(holding).
  function lock(ready, takeOver) {
    if (typeof navigator == 'undefined' || !navigator.locks) return ready(true);  // none to take
    var decided = false;
    var timer = setTimeout(function () {
      decided = true;
      ready(false);
    }, 2000);
    navigator.locks.request(name, function () {
      clearTimeout(timer);
      if (decided) takeOver();
      else {
        decided = true;
        ready(true);
      }
      return new Promise(function () {});  // held while the page lives
    }).catch(function () {  // locks refused (the site's storage is blocked): the store decides
      clearTimeout(timer);
      if (!decided) {
        decided = true;
        ready(true);
      }
    });
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    // The program keeps its data under $XDG_DATA_HOME/huebound and the player's settings
    // under $XDG_CONFIG_HOME/huebound, as on the desktop: both in the stored folder.
    // The game speaks the first of the browser's languages it has a catalogue for, as a
    // desktop follows LANGUAGE (pt-BR reads as pt_BR there).
    var languages = (typeof navigator == 'object' && (navigator.languages || [navigator.language])) || [];
    if (!ENV['LANGUAGE'] && languages.length) ENV['LANGUAGE'] = languages.filter(Boolean).join(':');
    ENV['XDG_DATA_HOME'] = root;
    ENV['XDG_CONFIG_HOME'] = root + '/config';
    FS.mkdir(root);
    addRunDependency('huebound-saves');
    lock(function (holding) {
      openStore(function (opened, problem) {
        if (!opened) {
          report('unavailable', problem);
          return removeRunDependency('huebound-saves');
        }
        db = opened;
        readAll(function (error, files) {
          if (error) {
            db = null;
            // TRANSLATORS: the page's storage notice, as above: why progress will not be kept.
            report('unavailable', why(error, N_("the browser's storage could not be read")));
          } else {
            for (var path in files) place(path, files[path]);
            stored = files;
            holder = holding;
            // TRANSLATORS: the page's storage notice, as above: why progress is not being kept.
            if (!holding) report('elsewhere', N_('the game is open in another tab, which keeps it'));
          }
          removeRunDependency('huebound-saves');
        });
      });
    }, function takeOver() {
      // The other tab is gone: what it kept replaces what this one started with, file by
      // file (the game held this tab's saves meanwhile), and the game, finding its folder
      // free at its next look, merges the progress it held into that, never below it, and
      // saves it (SaveStore::Retry).
      if (!db) return;
      readAll(function (error, files) {
        if (error) return report('failing', why(error, N_("the browser's storage could not be read")));
        for (var path in files) place(path, files[path]);
        stored = files;
        holder = true;
        report('kept');
        flush();
      });
    });
  });

  // Whatever a failed write left is tried once more as the page goes.
  if (typeof addEventListener == 'function') addEventListener('pagehide', flush);
})();

// The screen as JSON (engine/sdl/WebPage.cpp): its scene, buttons and texts.
Module['hueboundScreen'] = function () {
  if (!Module['calledRun']) return { scene: '', buttons: [], texts: [] };  // still loading
  return JSON.parse(UTF8ToString(Module['_huebound_describe_screen']()));
};

// "Share" (engine/app/Share.cpp): the files the game hands over are offered on the page's
// share card (web/shell.html), each as a download, and all at once to the system's share
// sheet where the browser can share files. The links' addresses live until the card is
// closed or the next share.
(function () {
  var files = [];
  var urls = [];
  function element(id) { return typeof document == 'object' ? document.getElementById(id) : null; }
  function close() {
    var card = element('share');
    if (card) card.hidden = true;
    urls.forEach(function (u) { URL.revokeObjectURL(u); });
    urls = [];
    var canvas = element('canvas');
    if (canvas) canvas.focus();
  }
  Module['hueboundShareBegin'] = function () { files = []; };
  Module['hueboundShareFile'] = function (name, type, bytes) {
    files.push(new File([bytes], name, { type: type }));
  };
  Module['hueboundShareOffer'] = function (title) {
    var card = element('share');
    if (!card) return;
    close();
    var picture = files.find(function (f) { return f.type === 'image/png'; });
    var replay = files.find(function (f) { return f.type !== 'image/png'; });
    function link(id, file) {
      var a = element(id);
      a.hidden = !file;
      if (!file) return;
      var url = URL.createObjectURL(file);
      urls.push(url);
      a.href = url;
      a.download = file.name;
    }
    link('share-png', picture);
    link('share-replay', replay);
    var img = element('share-card');
    img.hidden = !picture;
    if (picture) img.src = element('share-png').href;
    var offered = files.slice();
    var sheet = element('share-sheet');
    sheet.hidden = !(navigator.canShare && navigator.canShare({ files: offered }));
    sheet.onclick = function () {
      // A share the reader cancels, or one the browser refuses, leaves the downloads here.
      navigator.share({ files: offered, title: title }).catch(function (e) {
        if (e && e.name !== 'AbortError') console.warn('Huebound: could not share: ' + e);
      });
    };
    element('share-close').onclick = close;
    card.onkeydown = function (e) { if (e.key === 'Escape') close(); };
    card.hidden = false;
    element(sheet.hidden ? 'share-png' : 'share-sheet').focus();
  };
})();
