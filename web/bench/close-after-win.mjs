// How often a win outlives closing the tab soon after "Level complete" shows:
// `HUEBOUND_PAGE=DIR node web/bench/close-after-win.mjs [DELAY_MS] [TRIES]` (after `make web`
// and `make build`, whose save tool reads the stored files). Each try is a fresh profile:
// level 1 won by the game's auto-play, the tab closed DELAY_MS after the result shows, and
// level 1's stars looked for in what a new tab finds stored (the page's store, or the
// database the pages before it kept).
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { open, phone, readSaves, start, waitForScene, waitForText } from '../tests/page.mjs';

const delay = Number(process.argv[2] ?? 100), tries = Number(process.argv[3] ?? 10);
const run = await start();
let kept = 0;
try {
  for (let i = 0; i < tries; ++i) {
    const session = await open(run.browser, phone);
    await session.page.addInitScript(() => { window.Module = { arguments: ['--scene', '9', '--autoplay'] }; });
    await session.page.goto(run.url);
    await waitForText(session.page, 'Level complete', 120000);
    await session.page.waitForTimeout(delay);
    await session.page.close();
    const page = await session.context.newPage();
    await page.goto(run.url);
    await waitForScene(page, 'Home');
    const files = await page.evaluate(() => new Promise((done) => {
      const read = (name, store, prefix) => new Promise((found) => {
        const request = indexedDB.open(name);
        request.onerror = () => found(null);
        request.onsuccess = () => {
          const db = request.result, out = {};
          if (!db.objectStoreNames.contains(store)) { db.close(); return found(null); }
          const cursor = db.transaction(store).objectStore(store).openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) { db.close(); return found(out); }
            const bytes = c.value.contents || c.value;
            if (typeof c.key == 'string' && c.key.startsWith(prefix) && bytes.length !== undefined) {
              out[c.key.slice(prefix.length)] = Array.from(bytes);
            }
            c.continue();
          };
        };
      });
      read('huebound /', 'files', '').then((f) => f ? done(f) : read('/persistent', 'FILE_DATA', '/persistent/').then(done));
    }));
    const stars = readStars(files);
    if (stars >= 1) ++kept;
    console.log(`try ${i + 1}: level 1's stars ${stars}`);
    await session.context.close();
  }
  console.log(`closed ${delay} ms after "Level complete": the win kept in ${kept} of ${tries}`);
} finally {
  await run.stop();
}

function readStars(files) {
  const dir = mkdtempSync(join(tmpdir(), 'huebound-bench-'));
  try {
    for (const [path, bytes] of Object.entries(files || {})) {
      if (!path.startsWith('huebound/')) continue;
      writeFileSync(join(dir, path.slice('huebound/'.length)), Buffer.from(bytes));
    }
    let id;
    try { id = readFileSync(join(dir, '.device-id'), 'utf8'); } catch { return 0; }
    return readSaves(dir, id).saveStars?.[1] ?? 0;
  } finally {
    rmSync(dir, { recursive: true });
  }
}
