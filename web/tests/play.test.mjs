// The page in Debian's Chromium: played on a phone-sized screen by touch, its progress kept
// in the browser and readable by the desktop's save tool, and its messages when the
// browser lacks what the game needs (its storage: storage.test.mjs).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import {
  button, centre, desktop, dismissHelp, fingers, openFirstLevel, open, phone, playJumpLevel, readSaves, savedFiles, savesFlushed,
  screen, shapes, start, tap, waitForScene, waitForText,
} from './page.mjs';

let run;
before(async () => { run = await start(); });
after(async () => { await run?.stop(); });

test('a phone plays level 1 to a win by touch, and the star and coins outlive a reload', { timeout: 240000 }, async () => {
  const session = await open(run.browser, phone);
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  // No Quit in a browser: the reader closes the tab.
  assert.ok(!(await screen(page)).buttons.some((b) => b.name === 'Quit'));
  // Sound is held back until the first touch, and the game's starts with it.
  const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  assert.equal(await audio(), 'suspended');

  await tap(session, 'Play levels');
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
  await waitForScene(page, 'Normal levels', 10000);
  await dismissHelp(session);
  await tap(session, 'Level 01');
  await waitForScene(page, 'Level 1', 10000);
  assert.equal(await playJumpLevel(session), 'Level complete');

  // Each save was handed to IndexedDB as it was made; the tab may go now.
  await savesFlushed(page);
  const dir = await savedFiles(page);
  const deviceId = readFileSync(join(dir, '.device-id'), 'utf8');
  const won = readSaves(dir, deviceId);
  rmSync(dir, { recursive: true });
  assert.ok(won.saveStars[1] >= 1, `level 1's stars: ${JSON.stringify(won.saveStars)}`);  // [0]: level 0
  assert.ok(won.saveCoins > 0, `coins: ${won.saveCoins}`);

  await page.reload();
  await waitForScene(page, 'Home');
  await tap(session, 'Store');
  await waitForScene(page, 'Store', 10000);
  await waitForText(page, String(won.saveCoins));
  const again = await savedFiles(page);
  assert.equal(readFileSync(join(again, '.device-id'), 'utf8'), deviceId, 'the device identifier is kept');
  const kept = readSaves(again, deviceId);
  rmSync(again, { recursive: true });
  assert.deepEqual(kept.saveStars, won.saveStars);
  assert.equal(kept.saveCoins, won.saveCoins);
  assert.deepEqual(errors, []);
  await session.context.close();
});

test('two fingers at once mix the ball\'s colour', { timeout: 120000 }, async () => {
  const session = await open(run.browser, phone);
  const { page, touch, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await openFirstLevel(session);
  // The chords are tried while the ball flies from the first wall to the second.
  assert.equal(await playJumpLevel(session, { walls: 1 }), 'matched');
  const s = await screen(page);
  const panel = s.buttons.filter((b) => b.name.startsWith('Color button'));
  const top = Math.min(...panel.map((b) => b.y));
  const faces = await shapes(page, top, top + panel[0].height);
  const at = (colour) => centre(faces.find((f) => f.colour === colour && f.height >= 20));
  // The ball (with its trail, in flight): the largest shape between the pause button and
  // the colour buttons that is not as flat as a wall.
  const pause = await button(page, 'Pause');
  const ball = async () => (await shapes(page, pause.y + pause.height, top - 4))
    .filter((x) => x.width >= 24 && x.height >= 24 && x.width < 1.4 * x.height)
    .sort((p, q) => q.width * q.height - p.width * p.height)[0];
  const cases = [
    { fingers: ['red', 'yellow'], colour: 'orange' },
    { fingers: ['red', 'blue'], colour: 'purple' },
    { fingers: ['yellow', 'blue'], colour: 'green' },
  ];
  for (const c of cases) {
    await fingers(touch, c.fingers.map(at));
    await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal((await ball())?.colour, c.colour, c.fingers.join(' + '));
  }
  await fingers(touch, []);
  assert.deepEqual(errors, []);
  await session.context.close();
});

// The picture's colour at points of the page (CSS pixels), read back from the canvas.
async function pixels(page, points) {
  return page.evaluate((pts) => {
    const c = document.createElement('canvas');
    c.width = innerWidth;
    c.height = innerHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(Module.canvas, 0, 0, innerWidth, innerHeight);
    return pts.map(([x, y]) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, points);
}

// The first and last rows and columns of the page, corners and middles.
function edgePoints({ width, height }) {
  const r = width - 1, b = height - 1;
  return [[0, 0], [r, 0], [0, b], [r, b], [r >> 1, 0], [r >> 1, b], [0, b >> 1], [r, b >> 1]];
}

test('a desktop window is drawn to its edges and takes clicks where they land', { timeout: 60000 }, async () => {
  for (const device of [desktop, { ...desktop, deviceScaleFactor: 2 }]) {
    const session = await open(run.browser, device);
    const { page, errors } = session;
    await page.goto(run.url);
    await waitForScene(page, 'Home');
    const play = await button(page, 'Play levels');
    // The design screen stays centred, its backdrop on out to the window's sides.
    assert.ok(Math.abs(centre(play).x - device.viewport.width / 2) < 2, JSON.stringify(play));
    for (const [i, p] of (await pixels(page, edgePoints(device.viewport))).entries())
      assert.notDeepEqual(p, [0, 0, 0], `a black band at ${edgePoints(device.viewport)[i]}`);
    await tap(session, 'Play levels');  // a mouse click
    await waitForScene(page, 'Normal levels', 10000);
    assert.deepEqual(errors, []);
    await session.context.close();
  }
});

// A window's new size clears the canvas; while the game's frames stop (a paused or hidden
// page) what shows until its next frame is the page's colour, never a black band.
test('a window resized between two frames shows the page\'s colour until the game draws again', { timeout: 60000 }, async () => {
  const session = await open(run.browser, desktop);
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await page.evaluate(() => Module.pauseMainLoop());
  const wider = { width: 1500, height: 700 };
  await page.setViewportSize(wider);
  await page.waitForFunction((w) => Module.canvas.width === w, wider.width, { timeout: 5000, polling: 20 });
  for (const [i, p] of (await pixels(page, edgePoints(wider))).entries())
    assert.deepEqual(p, [0x16, 0x14, 0x32], `not the page's colour at ${edgePoints(wider)[i]}`);
  await page.evaluate(() => Module.resumeMainLoop());
  await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));
  assert.ok((await button(page, 'Play levels')).x > 0, 'the game draws on at its new size');
  for (const [i, p] of (await pixels(page, edgePoints(wider))).entries())
    assert.notDeepEqual(p, [0x16, 0x14, 0x32], `the game has not drawn at ${edgePoints(wider)[i]}`);
  assert.deepEqual(errors, []);
  await session.context.close();
});

// On phones, a tablet and a desktop window the canvas covers the whole page with no band,
// and every button in view lies inside the safe area (a notched phone's insets given to the
// page as its browser would): home, and level 1 with its header on top and its colour
// buttons at the bottom.
test('every screen shape is covered to its edges with the buttons inside the safe area', { timeout: 180000 }, async () => {
  const touchDevice = (width, height, deviceScaleFactor) =>
    ({ viewport: { width, height }, deviceScaleFactor, isMobile: true, hasTouch: true });
  const cases = [
    { device: phone, insets: [47, 0, 34, 0] },
    { device: touchDevice(360, 800, 3), insets: [0, 0, 0, 0] },
    { device: touchDevice(412, 915, 2.625), insets: [24, 0, 16, 0] },
    { device: touchDevice(768, 1024, 2), insets: [20, 0, 20, 0] },
    { device: desktop, insets: [0, 0, 0, 0] },
  ];
  for (const { device, insets } of cases) {
    const { width, height } = device.viewport;
    const name = `${width}x${height}`;
    // What env(safe-area-inset-*) gives on such a phone; headless Chromium has no notch.
    const session = await open(run.browser, device, {
      initScript: `Object.defineProperty(globalThis, 'hueboundSafeInsets', { get: () => ${JSON.stringify(insets)}, set() {} });`,
    });
    const { page, errors } = session;
    await page.goto(run.url);
    await waitForScene(page, 'Home');
    const covered = await page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    });
    assert.deepEqual(covered, [0, 0, width, height], `${name}: the canvas does not cover the page`);
    const [top, right, bottom, left] = insets;
    const expectInside = async (where) => {
      for (const [i, p] of (await pixels(page, edgePoints(device.viewport))).entries())
        assert.notDeepEqual(p, [0, 0, 0], `${name} ${where}: a black band at ${edgePoints(device.viewport)[i]}`);
      const inView = (await screen(page)).buttons.filter((b) =>
        b.x < width && b.x + b.width > 0 && b.y < height && b.y + b.height > 0);
      assert.ok(inView.length > 0, `${name} ${where}: no button in view`);
      for (const b of inView) {
        if (b.width >= width - 1 && b.height >= height - 1) continue;  // a tap-anywhere control
        assert.ok(b.x >= left - 0.5 && b.y >= top - 0.5 && b.x + b.width <= width - right + 0.5 &&
                  b.y + b.height <= height - bottom + 0.5, `${name} ${where}: ${JSON.stringify(b)} leaves the safe area`);
      }
    };
    await expectInside('home');
    await openFirstLevel(session);
    await page.waitForFunction(() => {
      const p = Module.hueboundScreen().buttons.find((b) => b.name === 'Pause');
      return p && p.y >= 0;
    }, null, { timeout: 10000, polling: 50 });
    await page.waitForTimeout(500);  // the header's slide ends
    await expectInside('level 1');
    const pause = await button(page, 'Pause');
    assert.ok(pause.y < top + 0.1 * height, `${name}: the pause button is not on the top edge`);
    for (const b of (await screen(page)).buttons.filter((x) => x.name.startsWith('Color button')))
      assert.ok(b.y + b.height > height - bottom - 0.15 * height, `${name}: ${b.name} is not on the bottom edge`);
    assert.deepEqual(errors, []);
    await session.context.close();
  }
});

test('a choice made in the settings outlives a reload', { timeout: 60000 }, async () => {
  const session = await open(run.browser, desktop);
  const { page, errors } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  await tap(session, 'Settings');
  await waitForText(page, 'Full');
  await tap(session, 'Motion switch');
  await waitForText(page, 'Reduced');
  // Handed to IndexedDB when it was made, not only at the next save of progress.
  await savesFlushed(page);
  await page.reload();
  await waitForScene(page, 'Home');
  await tap(session, 'Settings');
  await waitForText(page, 'Reduced');
  assert.deepEqual(errors, []);
  await session.context.close();
});

test('a browser without what the game needs says so in one message', { timeout: 60000 }, async () => {
  const cases = [
    { lacks: 'WebAssembly', initScript: () => { delete window.WebAssembly; } },
    {
      lacks: 'WebGL',
      initScript: () => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
        };
      },
    },
    { lacks: 'SIMD and exceptions', initScript: () => { WebAssembly.validate = () => false; } },
  ];
  for (const c of cases) {
    const session = await open(run.browser, phone, { initScript: c.initScript });
    const { page } = session;
    await page.goto(run.url);
    const message = page.locator('#message');
    await message.waitFor({ state: 'visible', timeout: 5000 });
    assert.match(await message.textContent(), new RegExp(c.lacks), c.lacks);
    assert.ok(!(await page.locator('#canvas').isVisible()), 'no canvas under the message');
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => document.querySelectorAll('script[src]').length), 0, 'the game is not loaded');
    await session.context.close();
  }
});
