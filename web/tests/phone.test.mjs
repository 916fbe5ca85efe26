// The page behaves as a phone game: it pauses, sound and all, when it goes to the background,
// plays on at the player's tap when it comes back, and keeps the screen awake meanwhile; its
// fonts, cut down for the download, still draw every text its screens show.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { open, pageDir, phone, screen, shapes, start, tap, waitForScene } from './page.mjs';

let run;
before(async () => { run = await start(); });
after(async () => { await run?.stop(); });

// The browser's own switch between a tab in front and one behind.
async function visibility(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Whether the walls move over half a second (the view follows the ball in play); the walls
// alone, as bars much wider than tall, since a paused ball may still blink its eyes.
async function moving(page) {
  const { height } = page.viewportSize();
  const walls = async () => JSON.stringify((await shapes(page, 0, height)).filter((s) => s.width > 2 * s.height));
  const before = await walls();
  await page.waitForTimeout(500);
  return (await walls()) !== before;
}

test('a hidden page pauses with its sound, plays on at a tap, and keeps the screen awake', { timeout: 120000 }, async () => {
  const session = await open(run.browser, phone, {
    // Level 1 played by the game's own auto-player (so no wrong wall ends it meanwhile), and
    // a record of the page's wake lock requests (headless Chromium grants none of its own),
    // each lock let go when the page is hidden, as the browser does.
    initScript: () => {
      window.Module = { arguments: ['--scene', '9', '--autoplay'] };
      window.wakeLocks = [];
      const held = new Set();
      document.addEventListener('visibilitychange', () => {
        if (!document.hidden) return;
        for (const lock of held) lock.dispatchEvent(new Event('release'));
        held.clear();
      });
      Object.defineProperty(navigator, 'wakeLock', {
        value: {
          request(type) {
            const lock = new EventTarget();
            lock.release = () => Promise.resolve();
            held.add(lock);
            window.wakeLocks.push(type);
            return Promise.resolve(lock);
          },
        },
      });
    },
  });
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Level 1');
  const { width, height } = page.viewportSize();
  await session.page.touchscreen.tap(width / 2, height / 3);  // "Tap to start"
  await page.waitForFunction(() => window.wakeLocks.length === 1);
  assert.deepEqual(await page.evaluate(() => window.wakeLocks), ['screen']);
  let playing = false;
  for (let tries = 0; tries < 10 && !playing; ++tries) playing = await moving(page);
  assert.equal(playing, true, 'in play');

  await visibility(page, true);
  assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended', 'silent behind');
  await visibility(page, false);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running');
  assert.equal(await moving(page), false, 'paused when back, until the player taps');
  assert.ok((await page.evaluate(() => window.wakeLocks.length)) >= 2, 'the lock is taken again on coming back');
  await session.page.touchscreen.tap(width / 2, height / 3);
  await page.waitForTimeout(2500);  // past the 3-2-1 count that follows a pause
  assert.equal(await moving(page), true, 'a tap plays on');
  assert.deepEqual(errors, []);
  await session.context.close();
});

test('the cut-down fonts hold every character the screens show', { timeout: 60000 }, async () => {
  const kept = new Set(readFileSync(join(pageDir, '..', 'fonts', 'glyphs.txt'), 'utf8').replace(/\n$/, ''));
  const session = await open(run.browser, phone);
  const { page } = session;
  const missing = new Set();
  const look = async () => {
    for (const t of (await screen(page)).texts) for (const c of t.text) if (!kept.has(c) && c !== '\n') missing.add(`${c} in "${t.text}"`);
  };
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await look();
  for (const [button, scene] of [['Play levels', 'Normal levels'], ['Endless', 'Endless levels'], ['Store', 'Store'],
    ['Settings', 'Home']]) {
    await tap(session, button);
    await waitForScene(page, scene, 10000);
    await page.waitForTimeout(300);
    await look();
    await page.goto(run.url);
    await waitForScene(page, 'Home');
  }
  assert.deepEqual([...missing], []);
  await session.context.close();
});
