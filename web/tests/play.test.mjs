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

test('a desktop window letterboxes the portrait screen and takes clicks where they land', { timeout: 60000 }, async () => {
  for (const device of [desktop, { ...desktop, deviceScaleFactor: 2 }]) {
    const session = await open(run.browser, device);
    const { page, errors } = session;
    await page.goto(run.url);
    await waitForScene(page, 'Home');
    const play = await button(page, 'Play levels');
    // Centred in a 9:16 screen as tall as the window.
    assert.ok(Math.abs(centre(play).x - device.viewport.width / 2) < 2, JSON.stringify(play));
    const edges = await page.evaluate(() => {
      const c = document.createElement('canvas');
      c.width = innerWidth;
      c.height = innerHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(Module.canvas, 0, 0, innerWidth, innerHeight);
      const at = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3));
      return { bar: at(20, innerHeight / 2), screen: at(innerWidth / 2, 20) };
    });
    assert.deepEqual(edges.bar, [0, 0, 0], 'a bar beside the screen');
    assert.notDeepEqual(edges.screen, [0, 0, 0], 'the screen itself');
    await tap(session, 'Play levels');  // a mouse click
    await waitForScene(page, 'Normal levels', 10000);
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
