// The page behaves as a phone game: it pauses, sound and all, when it goes to the background,
// plays on at the player's tap when it comes back, and keeps the screen awake meanwhile; a
// loss buzzes; the full-screen switch works at the tap and follows the browser; a phone on
// its side is asked to turn upright; its fonts, cut down for the download, still draw every
// text its screens show.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  button, desktop, dismissHelp, open, openFirstLevel, pageDir, phone, savesFlushed, screen, shapes, start, tap, waitForScene,
} from './page.mjs';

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

test('a loss buzzes the phone once', { timeout: 120000 }, async () => {
  const session = await open(run.browser, phone, {
    initScript: () => {
      window.buzzes = [];
      Object.defineProperty(navigator, 'vibrate', { value: (ms) => { window.buzzes.push(ms); return true; } });
    },
  });
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await openFirstLevel(session);
  const { width, height } = page.viewportSize();
  await page.touchscreen.tap(width / 2, height / 3);  // "Tap to start"; the white ball meets a coloured wall
  await page.waitForFunction(() => window.buzzes.length > 0, null, { timeout: 30000, polling: 50 });
  await page.waitForTimeout(1000);  // the cue, then the offer
  assert.deepEqual(await page.evaluate(() => window.buzzes), [120]);
  assert.deepEqual(errors, []);
  await session.context.close();
});

test('the full-screen switch goes full screen at the tap, follows the browser out, and a saved choice waits', { timeout: 120000 }, async () => {
  const session = await open(run.browser, phone);
  const { page, errors } = session;
  const label = async () => (await button(page, 'Full screen switch')).label;
  const labelled = (text) => page.waitForFunction(
    (t) => Module.hueboundScreen().buttons.find((b) => b.name === 'Full screen switch')?.label === t, text,
    { timeout: 5000, polling: 50 });
  const full = () => page.evaluate(() => !!document.fullscreenElement);
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await tap(session, 'Settings');
  await page.waitForFunction(() => Module.hueboundScreen().buttons.some((b) => b.name === 'Full screen switch'));
  const names = (await screen(page)).buttons.map((b) => b.name);
  for (const gone of ['Display switch', 'Red key']) assert.ok(!names.includes(gone), `a phone's settings have no ${gone}`);
  assert.equal(await label(), 'Off');

  await tap(session, 'Full screen switch');
  await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 3000, polling: 50 });
  await labelled('On');
  await page.evaluate(() => document.exitFullscreen());  // as Escape or the back gesture do
  await labelled('Off');

  // Full screen again, and another setting changed: the choice is in the saved settings.
  await tap(session, 'Full screen switch');
  await labelled('On');
  await tap(session, 'Sound switch');
  await savesFlushed(page);
  await page.reload();
  await waitForScene(page, 'Home');
  await tap(session, 'Play levels');
  await waitForScene(page, 'Normal levels', 10000);
  await page.waitForTimeout(300);
  assert.equal(await full(), false, 'the first tap of the next visit plays, and leaves the page as it is');
  assert.deepEqual(errors, []);
  await session.context.close();

  // A browser that gives no page the whole screen (an iPhone's) gets no switch that cannot work.
  const iphone = await open(run.browser, phone, {
    initScript: () => {
      for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled']) {
        Object.defineProperty(Document.prototype, name, { configurable: true, get: () => false });
      }
    },
  });
  await iphone.page.goto(run.url);
  await waitForScene(iphone.page, 'Home');
  await tap(iphone, 'Settings');
  await iphone.page.waitForFunction(() => Module.hueboundScreen().buttons.some((b) => b.name === 'Vibration switch'));
  assert.ok(!(await screen(iphone.page)).buttons.some((b) => b.name === 'Full screen switch'));
  assert.deepEqual(iphone.errors, []);
  await iphone.context.close();
});

test('a phone on its side is asked to turn upright, and a run in play waits for it', { timeout: 120000 }, async () => {
  const hinted = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const sideways = { ...phone, viewport: { width: 844, height: 390 } };
  for (const [device, want, what] of [[sideways, true, 'a phone on its side'],
    [{ ...phone, viewport: { width: 1024, height: 768 } }, false, 'a tablet on its side, whose buttons are large enough'],
    [{ ...desktop, viewport: { width: 1280, height: 600 } }, false, 'a desktop window']]) {
    const session = await open(run.browser, device);
    await session.page.goto(run.url);
    await waitForScene(session.page, 'Home');
    assert.equal(await hinted(session.page), want, what);
    await session.context.close();
  }

  // Level 1 played by the game's own auto-player, so no wrong wall's cue moves the picture.
  const session = await open(run.browser, phone, {
    initScript: () => { window.Module = { arguments: ['--scene', '9', '--autoplay'] }; },
  });
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Level 1');
  assert.equal(await hinted(page), false, 'upright');
  await page.touchscreen.tap(390 / 2, 844 / 3);
  await page.waitForTimeout(800);
  assert.equal(await moving(page), true, 'in play');
  await page.setViewportSize({ width: 844, height: 390 });
  assert.equal(await hinted(page), true);
  assert.match(await page.textContent('#turn'), /Turn your phone upright/);
  await page.waitForTimeout(500);
  assert.equal(await moving(page), false, 'paused on its side');
  await page.setViewportSize({ width: 390, height: 844 });
  assert.equal(await hinted(page), false);
  assert.deepEqual(errors, []);
  await session.context.close();
});

// On a touch screen wider than tall the colour buttons sit at its two sides, where the
// thumbs of the hands holding it are, large enough for them (beneath the hint too, on a
// phone); a mouse keeps them in the row under the play field.
test('a touch screen on its side seats the colour buttons at its sides, within the thumbs\' reach', { timeout: 120000 }, async () => {
  const cases = [
    [{ ...phone, viewport: { width: 844, height: 390 } }, true, 'a phone on its side'],
    [{ ...phone, viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2 }, true, 'a tablet on its side'],
    [{ ...desktop, viewport: { width: 1280, height: 600 } }, false, 'a desktop window'],
  ];
  for (const [device, atSides, what] of cases) {
    const session = await open(run.browser, device, {
      initScript: () => { window.Module = { arguments: ['--scene', '9'] }; },
    });
    const { page, errors } = session;
    await page.goto(run.url);
    await waitForScene(page, 'Level 1');
    await page.waitForTimeout(300);
    const { width, height } = device.viewport;
    const colours = (await screen(page)).buttons.filter((b) => b.name.startsWith('Color button'))
      .sort((a, b) => a.name.localeCompare(b.name));
    assert.equal(colours.length, 3, what);
    const mid = (b) => b.x + b.width / 2;
    if (atSides) {
      assert.ok(mid(colours[0]) < 0.15 * width, `${what}: red is not on the left: ${JSON.stringify(colours[0])}`);
      for (const b of colours.slice(1)) assert.ok(mid(b) > 0.85 * width, `${what}: ${JSON.stringify(b)} is not on the right`);
      for (const b of colours) {
        assert.ok(b.width >= 44 && b.height >= 44, `${what}: ${JSON.stringify(b)} is smaller than a thumb`);
        assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width && b.y + b.height <= height, `${what}: ${JSON.stringify(b)} is off screen`);
      }
    } else {
      for (const b of colours) assert.ok(Math.abs(mid(b) - width / 2) < 0.2 * width, `${what}: ${JSON.stringify(b)} left the row`);
    }
    assert.deepEqual(errors, []);
    await session.context.close();
  }
});

test('every control a finger presses is at least 44 CSS px each way on a 360x640 phone', { timeout: 120000 }, async () => {
  const small = { ...phone, viewport: { width: 360, height: 640 } };
  const session = await open(run.browser, small);
  const { page } = session;
  const faults = [];
  const look = async (where) => {
    for (const b of (await screen(page)).buttons) {
      if (b.width >= 360 - 1 && b.height >= 640 - 1) continue;  // a modal's shade, a tap-anywhere card
      if (b.width < 44 - 0.5 || b.height < 44 - 0.5) faults.push(`${where}: ${b.name} ${b.width}x${b.height}`);
    }
  };
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await page.waitForTimeout(1500);  // the screen's entrance settles
  await look('home');
  await tap(session, 'Settings');
  await page.waitForFunction(() => Module.hueboundScreen().buttons.some((b) => b.name === 'Vibration switch'));
  await look('settings');
  for (const [name, scene] of [['Play levels', 'Normal levels'], ['Endless', 'Endless levels'], ['Store', 'Store']]) {
    await page.goto(run.url);
    await waitForScene(page, 'Home');
    await tap(session, name);
    await waitForScene(page, scene, 10000);
    await dismissHelp(session);
    await page.waitForTimeout(1500);
    await look(scene);
  }
  assert.deepEqual(faults, []);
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
