// The page's storage in Debian's Chromium: each save stored on its own, at once; a write
// the browser refuses said on screen and tried again; a second tab that keeps nothing until
// the first has gone; storage that is missing or blocked; and copies at two paths of one site
// that keep apart, each finding what the earlier page kept.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import {
  desktop, open, pageDir, phone, readSaves, saveTool, savedFiles, savesFlushed, screen, start, storeName, tap,
  waitForScene, waitForText,
} from './page.mjs';
import { serve } from '../serve.mjs';

let run;
before(async () => { run = await start(); });
after(async () => { await run?.stop(); });

// Level 1 played by the game's own auto-play, from the page's start: a win in seconds.
const autoplay = () => { window.Module = { arguments: ['--scene', '9', '--autoplay'] }; };
const storage = (page) => page.evaluate(() => Module.hueboundStorage.state);
// The page's storage reaches the state, and the player reads the notice for it.
async function told(page, state, words, timeout = 10000) {
  await page.waitForFunction((s) => window.Module?.hueboundStorage?.state === s, state, { timeout, polling: 50 });
  await waitForText(page, words);
}

async function progress(page, folder) {
  const dir = await savedFiles(page, folder);
  try {
    return readSaves(dir, readFileSync(join(dir, '.device-id'), 'utf8'));
  } finally {
    rmSync(dir, { recursive: true });
  }
}

// Save files as the game writes them on a device (key -> JSON value), with its identifier:
// file name -> bytes.
const deviceId = '0123456789abcdef0123456789abcdef';
function saveFiles(values) {
  const dir = mkdtempSync(join(tmpdir(), 'huebound-saves-'));
  try {
    for (const [key, value] of Object.entries(values)) {
      execFileSync(saveTool, ['write', '--dir', dir, '--key', key, '--json', JSON.stringify(value), '--device-id', deviceId]);
    }
    const files = { '.device-id': Array.from(Buffer.from(deviceId)) };
    for (const f of readdirSync(dir)) files[f] = Array.from(readFileSync(join(dir, f)));
    return files;
  } finally {
    rmSync(dir, { recursive: true });
  }
}

// Puts records into a database of the page's site (made with the one object store if new),
// from a page of the site that is not the game: bytes as they are, or a generated file
// system's record ({ mode, bytes }).
async function putRecords(page, database, version, store, records) {
  await page.evaluate(([database, version, store, records]) => new Promise((done, fail) => {
    const request = indexedDB.open(database, version);
    request.onupgradeneeded = () => request.result.createObjectStore(store);
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const tx = request.result.transaction(store, 'readwrite');
      for (const [key, value] of Object.entries(records)) {
        const record = Array.isArray(value) ? new Uint8Array(value)
          : Object.assign({ timestamp: new Date(), mode: value.mode }, value.bytes ? { contents: new Uint8Array(value.bytes) } : {});
        tx.objectStore(store).put(record, key);
      }
      tx.oncomplete = () => { request.result.close(); done(); };
      tx.onerror = () => fail(tx.error);
    };
  }), [database, version, store, records]);
}

test('a write the browser refuses is said on screen once, tried again, and lost nothing', { timeout: 60000 }, async () => {
  // The next writes fail as a full quota fails them: the transaction aborts at its commit.
  const session = await open(run.browser, desktop, {
    initScript: () => {
      window.hueboundFailWrites = 0;
      const put = IDBObjectStore.prototype.put, commit = IDBTransaction.prototype.commit;
      const doomed = new WeakSet();
      const fail = (tx) => {
        Object.defineProperty(tx, 'error', { value: new DOMException('Quota exceeded', 'QuotaExceededError') });
        tx.abort();
      };
      IDBTransaction.prototype.commit = function () {
        return doomed.has(this) ? fail(this) : commit.call(this);
      };
      IDBObjectStore.prototype.put = function (...args) {
        const request = put.apply(this, args);
        const tx = this.transaction;
        if (window.hueboundFailWrites > 0 && !doomed.has(tx)) {
          --window.hueboundFailWrites;
          doomed.add(tx);
          request.addEventListener('success', () => { if (!tx.error) fail(tx); });  // committed by itself
        }
        return request;
      };
    },
  });
  const { page, errors } = session;
  const said = [];
  page.on('console', (m) => { if (/^Huebound: progress/.test(m.text())) said.push(m.text()); });
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await page.evaluate(() => { window.hueboundFailWrites = 2; });  // the write and its first retry
  await tap(session, 'Settings');
  await waitForText(page, 'Full');
  await tap(session, 'Motion switch');
  await waitForText(page, 'Reduced');
  await told(page, 'failing', "Progress could not be saved: the browser's storage for this site is full");
  // Retried until it lands, and nothing is left in flight.
  await page.waitForFunction(() => Module.hueboundStorage.state === 'kept' && Module.hueboundSavesInFlight === 0,
    null, { timeout: 15000, polling: 50 });
  assert.equal(await page.evaluate(() => window.hueboundFailWrites), 0, 'both failures were met');
  assert.equal(said.length, 1, said.join('\n'));
  await page.reload();
  await waitForScene(page, 'Home');
  await tap(session, 'Settings');
  await waitForText(page, 'Reduced');
  assert.deepEqual(errors, []);
  await session.context.close();
});

test('a win is kept by a tab closed 100 ms after "Level complete" shows', { timeout: 120000 }, async () => {
  const session = await open(run.browser, phone);
  await session.page.addInitScript(autoplay);
  await session.page.goto(run.url);
  await waitForText(session.page, 'Level complete', 90000);
  await session.page.waitForTimeout(100);
  await session.page.close();
  const page = await session.context.newPage();
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  const kept = await progress(page);
  assert.ok(kept.saveStars[1] >= 1, `level 1's stars: ${JSON.stringify(kept.saveStars)}`);
  assert.ok(kept.saveCoins > 0, `coins: ${kept.saveCoins}`);
  assert.deepEqual(session.errors, []);
  await session.context.close();
});

test('a second tab says the first keeps progress, and takes over when it goes', { timeout: 120000 }, async () => {
  const first = await open(run.browser, phone);
  // Progress from earlier visits, which both tabs start from: level 2 won, 150 coins.
  await first.page.goto(run.url + 'huebound.js');  // the site, without the game
  const stars = Array(85).fill(0);
  stars[2] = 3;
  const files = saveFiles({ saveStars: stars, saveCoins: 150 });
  await putRecords(first.page, storeName('/'), 1, 'files',
    Object.fromEntries(Object.entries(files).map(([f, bytes]) => [`huebound/${f}`, bytes])));
  first.errors.length = 0;  // the site without the game has no icon
  await first.page.goto(run.url);
  await waitForScene(first.page, 'Home');
  const second = await first.context.newPage();
  const errors = [];
  second.on('pageerror', (e) => errors.push(String(e)));
  await second.addInitScript(autoplay);
  await second.goto(run.url);
  await told(second, 'elsewhere', 'Progress is not being kept: the game is open in another tab, which keeps it', 15000);
  assert.equal(await storage(first.page), 'kept');
  // The second tab wins while the first keeps progress, and the first turns the sound off.
  await waitForText(second, 'Level complete', 90000);
  await first.page.bringToFront();
  await tap(first, 'Sound');
  await savesFlushed(first.page);
  const before = await progress(first.page);
  assert.equal(before.saveIsMute, true);
  assert.ok(!(before.saveStars?.[1] >= 1), 'the second tab stored nothing');

  await first.page.close();
  await second.bringToFront();
  await second.waitForFunction(() => Module.hueboundStorage.state === 'kept', null, { timeout: 10000, polling: 50 });
  // The game takes the folder over at its next look (every few seconds) and saves what it held.
  let merged;
  for (const until = Date.now() + 15000; Date.now() < until; await second.waitForTimeout(250)) {
    await savesFlushed(second);
    merged = await progress(second);
    if (merged.saveStars?.[1] >= 1) break;
  }
  // What the first kept stays; what the second won is merged in.
  assert.equal(merged.saveIsMute, true, 'the first tab\'s choice');
  assert.ok(merged.saveStars[1] >= 1, `the second tab's win: ${JSON.stringify(merged.saveStars)}`);
  assert.equal(merged.saveStars[2], 3, 'the earlier win');
  assert.ok(merged.saveCoins > 150, `the win's coins on the 150: ${merged.saveCoins}`);
  assert.deepEqual(errors, []);
  assert.deepEqual(first.errors, []);
  await first.context.close();
});

test('without storage the game plays on, saying once that progress will not be kept and why', { timeout: 90000 }, async () => {
  const cases = [
    {
      lacks: 'IndexedDB',
      initScript: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
      words: 'this browser offers the page no storage',
    },
    {
      lacks: 'site data (blocked by the browser)',
      // What Chromium answers a page whose site data is blocked.
      initScript: () => {
        IDBFactory.prototype.open = function () {
          const request = new EventTarget();
          setTimeout(() => {
            request.error = new DOMException('The user denied permission to access the database.', 'UnknownError');
            const event = new Event('error', { cancelable: true });
            request.dispatchEvent(event);
            if (request.onerror) request.onerror(event);
          });
          return request;
        };
        LockManager.prototype.request = () => Promise.reject(new DOMException('The request was denied.', 'SecurityError'));
      },
      words: "this browser blocks this site's storage",
    },
    {
      lacks: 'a store it can open',  // a newer version of the game made it
      initScript: `indexedDB.open(${JSON.stringify(storeName('/'))}, 99)`,
      words: "the browser's storage could not be opened (VersionError)",
    },
  ];
  for (const c of cases) {
    const session = await open(run.browser, phone, { initScript: c.initScript });
    const { page, errors } = session;
    const said = [];
    page.on('console', (m) => { if (/^Huebound: progress/.test(m.text())) said.push(m.text()); });
    await page.goto(run.url);
    await told(page, 'unavailable', `Progress will not be kept: ${c.words}`, 30000);
    await waitForScene(page, 'Home');
    await tap(session, 'Play levels');
    await waitForScene(page, 'Normal levels', 10000);
    assert.equal(said.length, 1, `${c.lacks}: ${said.join('\n')}`);
    assert.equal(await storage(page), 'unavailable', c.lacks);
    assert.deepEqual(errors, [], c.lacks);
    await session.context.close();
  }
});

test('copies at two paths of a site keep apart, and each finds what the earlier page kept', { timeout: 90000 }, async () => {
  // One page served at /a/ and /b/.
  const site = mkdtempSync(join(tmpdir(), 'huebound-site-'));
  symlinkSync(resolve(pageDir), join(site, 'a'));
  symlinkSync(resolve(pageDir), join(site, 'b'));
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    // What the earlier page kept: 150 coins, in the database every copy on the site shared.
    const session = await open(run.browser, phone);
    const { context, page } = session;
    await page.goto(`${origin}/a/huebound.js`);  // the site, without the game
    const earlier = { '/persistent/huebound': { mode: 16877 } };
    for (const [f, bytes] of Object.entries(saveFiles({ saveCoins: 150 }))) {
      earlier[`/persistent/huebound/${f}`] = { mode: 33188, bytes };
    }
    await putRecords(page, '/persistent', 21, 'FILE_DATA', earlier);
    session.errors.length = 0;  // the site without the game has no icon

    // Both copies run at once, each with its own lock, and each starts with the 150 coins.
    const a = page, b = await context.newPage();
    await a.goto(`${origin}/a/`);
    await b.goto(`${origin}/b/`);
    for (const p of [a, b]) {
      await waitForScene(p, 'Home');
      assert.equal(await storage(p), 'kept');
    }
    assert.equal((await progress(a, '/a/')).saveCoins, 150);
    // A choice made in one copy stays out of the other.
    await a.bringToFront();  // a hidden page pauses
    await tap({ page: a, touch: session.touch }, 'Sound');
    await a.waitForFunction(() => FS.analyzePath('/persistent/huebound/saveIsMute').exists, null, { timeout: 10000, polling: 50 });
    await savesFlushed(a);
    await b.bringToFront();
    await tap({ page: b, touch: await context.newCDPSession(b) }, 'Play levels');
    await waitForScene(b, 'Normal levels', 10000);
    await savesFlushed(b);
    assert.equal((await progress(a, '/a/')).saveIsMute, true);
    assert.notEqual((await progress(b, '/b/')).saveIsMute, true);
    assert.equal((await progress(b, '/b/')).saveCoins, 150);
    assert.deepEqual(session.errors, []);
    await context.close();
  } finally {
    server.close();
    rmSync(site, { recursive: true });
  }
});
