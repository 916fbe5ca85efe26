// What the browser tests share: the page served on this machine, Debian's Chromium driven
// by Playwright, and a player that reads the screen the way a person does (by its pixels)
// and taps the real buttons with real touches.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';

export const pageDir = process.env.HUEBOUND_PAGE || 'build-web/page';
export const saveTool = process.env.HUEBOUND_SAVE_TOOL || 'build/huebound-save';
const chromiumPath = process.env.HUEBOUND_CHROMIUM || '/usr/bin/chromium';

export const browserOptions = {
  executablePath: chromiumPath,
  // Root needs no sandbox; WebGL is drawn in software on a machine without a GPU.
  args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
};

export async function start() {
  const server = await serve(pageDir);
  const browser = await chromium.launch(browserOptions);
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    browser,
    async stop() {
      await browser.close();
      server.close();
    },
  };
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// A page in a fresh profile (or in options.context, a profile of the test's own), with
// everything it reports as an error collected.
export async function open(browser, device, options = {}) {
  const context = options.context || await browser.newContext(device);
  // The tests read the canvas back between frames, which WebGL allows only when asked.
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, attributes) {
      if (/webgl/.test(type)) attributes = Object.assign({}, attributes, { preserveDrawingBuffer: true });
      return getContext.call(this, type, attributes);
    };
  });
  // Headless Chromium lets any page play sound; a reader's browser holds a new audio
  // context suspended until the first touch, key or click, as here.
  await context.addInitScript(() => {
    const Native = window.AudioContext;
    window.AudioContext = window.webkitAudioContext = class extends Native {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
  if (options.initScript) await context.addInitScript(options.initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const touch = device.hasTouch ? await context.newCDPSession(page) : null;
  return { context, page, errors, touch };
}

export async function screen(page) {
  return page.evaluate(() => Module.hueboundScreen());
}

export async function waitForScene(page, name, timeout = 30000) {
  await page.waitForFunction(
    (n) => window.Module && Module.hueboundScreen && Module.hueboundScreen().scene === n,
    name, { timeout, polling: 50 });
}

export async function waitForText(page, text, timeout = 10000) {
  await page.waitForFunction(
    (t) => Module.hueboundScreen().texts.some((x) => x.text === t), text, { timeout, polling: 50 });
}

// A first visit's help card ("Tap anywhere to begin") takes the first tap, and only that.
export async function dismissHelp(session) {
  const texts = async () => (await screen(session.page)).texts.map((t) => t.text);
  if (!(await texts()).includes('Tap anywhere to begin')) return;
  const { width, height } = session.page.viewportSize();
  const p = { x: width / 2, y: height / 2 };
  if (session.touch) {
    await fingers(session.touch, [p]);
    await fingers(session.touch, []);
  } else {
    await session.page.mouse.click(p.x, p.y);
  }
  await session.page.waitForFunction(
    () => !Module.hueboundScreen().texts.some((t) => t.text === 'Tap anywhere to begin'), null, { timeout: 5000, polling: 50 });
}

// From home to level 1's "Tap to start", as a player taps there.
export async function openFirstLevel(session) {
  await tap(session, 'Play levels');
  await waitForScene(session.page, 'Normal levels', 10000);
  await dismissHelp(session);
  await tap(session, 'Level 01');
  await waitForScene(session.page, 'Level 1', 10000);
}

export function centre(box) {
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

export async function button(page, name) {
  const s = await screen(page);
  const b = s.buttons.find((x) => x.name === name);
  if (!b) throw new Error(`no button "${name}" on ${s.scene}: ${s.buttons.map((x) => x.name).join(', ')}`);
  return b;
}

// Lifts the fingers on the screen, then puts fingers down at the given points, all at once.
const down = new WeakSet();  // the sessions with fingers on the screen
export async function fingers(touch, points) {
  if (down.has(touch)) {
    await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    down.delete(touch);
  }
  if (points.length === 0) return;
  await touch.send('Input.dispatchTouchEvent', {
    type: 'touchStart', touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 })),
  });
  down.add(touch);
}

export async function tap(session, name) {
  const p = centre(await button(session.page, name));
  if (session.touch) {
    await fingers(session.touch, [p]);
    await fingers(session.touch, []);
  } else {
    await session.page.mouse.click(p.x, p.y);
  }
}

// The canvas at half the page's size, as shapes of one palette colour each: their colour
// and box in the page's CSS pixels. Runs in the page.
function shapesOnCanvas([top, bottom]) {
  const palette = {
    red: [255, 1, 48], yellow: [255, 211, 0], blue: [38, 110, 246],
    orange: [255, 139, 0], purple: [228, 41, 242], green: [18, 231, 114],
  };
  const names = Object.keys(palette);
  const w = Math.round(innerWidth / 2), h = Math.round(innerHeight / 2);
  const work = shapesOnCanvas.canvas || (shapesOnCanvas.canvas = document.createElement('canvas'));
  work.width = w;
  work.height = h;
  const ctx = work.getContext('2d', { willReadFrequently: true });
  ctx.drawImage(Module.canvas, 0, 0, w, h);
  const px = ctx.getImageData(0, 0, w, h).data;
  const cls = new Int8Array(w * h).fill(-1);
  const y0 = Math.max(0, Math.floor(top / 2)), y1 = Math.min(h, Math.ceil(bottom / 2));
  for (let y = y0; y < y1; ++y) {
    for (let x = 0; x < w; ++x) {
      const i = 4 * (y * w + x);
      let best = -1, bestD = 70 * 70;  // shading stays near its colour; the backdrop is far
      for (let k = 0; k < names.length; ++k) {
        const [r, g, b] = palette[names[k]];
        const d = (px[i] - r) ** 2 + (px[i + 1] - g) ** 2 + (px[i + 2] - b) ** 2;
        if (d < bestD) { bestD = d; best = k; }
      }
      cls[y * w + x] = best;
    }
  }
  const shapes = [];
  const seen = new Uint8Array(w * h);
  for (let start = 0; start < w * h; ++start) {
    if (cls[start] < 0 || seen[start]) continue;
    const k = cls[start];
    let minX = w, minY = h, maxX = 0, maxY = 0, n = 0;
    const stack = [start];
    seen[start] = 1;
    while (stack.length) {
      const at = stack.pop();
      const x = at % w, y = (at - x) / w;
      ++n;
      minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      for (const next of [at - 1, at + 1, at - w, at + w]) {
        if (next < 0 || next >= w * h || seen[next] || cls[next] !== k) continue;
        if ((next === at - 1 && x === 0) || (next === at + 1 && x === w - 1)) continue;
        seen[next] = 1;
        stack.push(next);
      }
    }
    if (n >= 12) {
      shapes.push({ colour: names[k], x: 2 * minX, y: 2 * minY, width: 2 * (maxX - minX + 1), height: 2 * (maxY - minY + 1) });
    }
  }
  return shapes;
}

export async function shapes(page, top, bottom) {
  return page.evaluate(shapesOnCanvas, [top, bottom]);
}

// The primaries each palette colour is mixed from, as the colour buttons mix them.
export const primaries = {
  red: ['red'], yellow: ['yellow'], blue: ['blue'],
  orange: ['red', 'yellow'], purple: ['red', 'blue'], green: ['yellow', 'blue'],
};

// Plays a level of the jumping mode from its tap-to-start screen, as a person would: the
// ball falls onto the lowest wall, and after each wall it matched it jumps on to the next
// one up, so the player holds the buttons that mix the colour of the lowest wall above
// the last one matched, with as many fingers as the mix needs. A matched wall stays in
// sight a while below the ball (it is followed down the screen as the view climbs).
// Returns the result ("Level complete", "Try again", or "Continue?" when the ball missed),
// or "matched" once the given number of walls is matched.
export async function playJumpLevel(session, { timeout = 90000, walls: enough = Infinity } = {}) {
  const { page, touch } = session;
  await tap(session, 'TapToStart');
  const s = await screen(page);
  const colourButtons = s.buttons.filter((b) => b.name.startsWith('Color button'));
  const panelTop = colourButtons.length ? Math.min(...colourButtons.map((b) => b.y)) : page.viewportSize().height;
  // Which button is which primary: the colour of its face.
  const buttonOf = {};
  for (const b of colourButtons) {
    const face = (await shapes(page, b.y, b.y + b.height))
      .filter((x) => x.x < b.x + b.width && x.x + x.width > b.x && primaries[x.colour]?.length === 1)
      .sort((p, q) => q.width * q.height - p.width * p.height)[0];
    if (face) buttonOf[face.colour] = centre(b);
  }
  const hud = s.buttons.find((b) => b.name === 'Pause');
  const playTop = hud ? hud.y + hud.height : 0;
  const mid = (w) => w.x + w.width / 2;
  const deadline = Date.now() + timeout;
  let held = '', matched = 0, count = 0;
  let done = null, target = null;  // the last wall matched, and the one aimed at
  while (Date.now() < deadline) {
    const now = await screen(page);
    const result = now.texts.find((t) => t.text === 'Level complete' || t.text === 'Try again');
    const missed = now.buttons.find((b) => b.name === 'No thanks' && b.y + b.height < page.viewportSize().height);
    if (result || missed) {
      await fingers(touch, []);
      return result ? result.text : 'Continue?';
    }
    // A wall's body, not its highlight, its shading or a fragment; where shapes overlap
    // (shading, the ball on the wall) the largest tells the wall's colour. Lowest first.
    let walls = [];
    const bodies = (await shapes(page, playTop, panelTop - 4))
      .filter((x) => x.height >= 8 && x.width >= 2.2 * x.height && x.width >= 30)
      .sort((p, q) => q.width * q.height - p.width * p.height);
    const overlap = (p, q) =>
      p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height;
    for (const b of bodies) if (!walls.some((w) => overlap(w, b))) walls.push(b);
    walls.sort((p, q) => q.y - p.y);
    if (done) {
      // Followed while in sight; when lost from view, its last place still bounds the rest.
      const still = walls
        .filter((w) => w.colour === done.colour && w.y >= done.y - 10 && Math.abs(mid(w) - done.x) < 40)
        .sort((p, q) => p.y - q.y)[0];
      if (still) done = { colour: still.colour, x: mid(still), y: still.y };
      walls = walls.filter((w) => w.y < done.y - 10);
    }
    const percent = parseInt(now.texts.find((t) => t.name === 'Percent')?.text ?? '0', 10);
    if (percent > matched && walls.length) {
      done = { colour: walls[0].colour, x: mid(walls[0]), y: walls[0].y };
      walls = walls.slice(1);
      target = null;
    }
    if (percent > matched) ++count;
    matched = Math.max(matched, percent);
    if (count >= enough) return 'matched';
    // The wall aimed at has the colour it is seen with most often: a glint or the ball
    // passing over it changes a look or two, not the count.
    if (walls.length) {
      const w = walls[0];
      if (!(target && Math.abs(mid(w) - target.x) < 40 && Math.abs(w.y - target.y) < 40)) target = { votes: {} };
      Object.assign(target, { x: mid(w), y: w.y });
      target.votes[w.colour] = (target.votes[w.colour] || 0) + 1;
    }
    const wanted = target ? Object.entries(target.votes).sort((p, q) => q[1] - p[1])[0][0] : held;
    if (process.env.HUEBOUND_TRACE) {  // what the player saw, to tell why a run was lost
      console.log(percent, wanted, JSON.stringify(done), JSON.stringify(walls.slice(0, 2)));
    }
    if (wanted && wanted !== held && primaries[wanted]) {
      await fingers(touch, primaries[wanted].map((c) => buttonOf[c]).filter(Boolean));
      held = wanted;
    }
    await page.waitForTimeout(30);
  }
  throw new Error('the level did not end in time');
}

// The page's store: named after the game and the page's folder.
export function storeName(folder = '/') { return `huebound ${folder}`; }

// The files as the page keeps them in its IndexedDB (path under the stored folder -> bytes).
export async function storedFiles(page, folder = '/') {
  return page.evaluate((name) => new Promise((resolve, reject) => {
    const request = indexedDB.open(name);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const out = {};
      const cursor = request.result.transaction('files', 'readonly').objectStore('files').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { request.result.close(); resolve(out); return; }
        out[c.key] = Array.from(c.value);
        c.continue();
      };
    };
  }), storeName(folder));
}

// The save files as the page left them in its IndexedDB, written into a new folder.
export async function savedFiles(page, folder = '/') {
  const files = await storedFiles(page, folder);
  const dir = mkdtempSync(join(tmpdir(), 'huebound-web-'));
  const prefix = 'huebound/';
  for (const [path, bytes] of Object.entries(files)) {
    if (!path.startsWith(prefix)) continue;
    const file = join(dir, path.slice(prefix.length));
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, Buffer.from(bytes));
  }
  return dir;
}

// What the desktop's save tool reads in a folder of save files, key by key.
export function readSaves(dir, deviceId) {
  const out = execFileSync(saveTool, ['list', '--dir', dir, '--device-id', deviceId], { encoding: 'utf8' });
  const values = {};
  for (const line of out.trim().split('\n')) {
    const [key, json] = line.split('\t');
    values[key] = json === 'unreadable' ? json : JSON.parse(json);
  }
  return values;
}

export async function savesFlushed(page) {
  await page.waitForFunction(() => Module.hueboundSavesInFlight === 0, null, { timeout: 10000, polling: 20 });
}
