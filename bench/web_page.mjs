// The browser build's figures, in Debian's headless Chromium on this machine: the page's
// download size (raw and gzipped), the time from navigation to the home screen with a new
// profile each time (goal: under 1.5 s), and frames per second in level 12 while the game
// plays it by itself. Run after `make web`:
//   node bench/web_page.mjs [PAGE_DIR]            (default build-web/page)
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { createRequire } from 'node:module';

const require = createRequire(new URL('../web/', import.meta.url));
const { chromium } = require('playwright-core');
const { serve } = await import('../web/serve.mjs');

const dir = process.argv[2] || 'build-web/page';
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
for (const name of readdirSync(dir).sort()) {
  const bytes = readFileSync(join(dir, name));
  console.log(`${name.padEnd(16)} ${kib(bytes.length).padStart(10)} raw ${kib(gzipSync(bytes, { level: 9 }).length).padStart(10)} gzipped`);
}

const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.HUEBOUND_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function timeToHome() {
  const context = await browser.newContext(phone);  // a new profile: nothing cached, no saves
  const page = await context.newPage();
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.hueboundScreen && Module.hueboundScreen().scene === 'Home',
    null, { timeout: 60000, polling: 'raf' });
  const ms = Date.now() - start;
  await context.close();
  return ms;
}
const times = [];
for (let i = 0; i < 5; ++i) times.push(await timeToHome());
times.sort((a, b) => a - b);
console.log(`navigation to home, new profile: median ${times[2]} ms (${times.join(', ')})`);

// Level 12 (scene 20), played by the game's own autoplay, counted over 10 s of play.
const context = await browser.newContext(phone);
await context.addInitScript(() => { window.Module = { arguments: ['--scene', '20', '--autoplay'] }; });
const page = await context.newPage();
await page.goto(url);
await page.waitForFunction(() => window.Module && Module.hueboundScreen && Module.hueboundScreen().scene === 'Level 12',
  null, { timeout: 60000 });
await page.waitForTimeout(2000);
const fps = await page.evaluate(() => new Promise((done) => {
  let frames = 0;
  const start = performance.now();
  const count = (now) => {
    ++frames;
    if (now - start < 10000) requestAnimationFrame(count);
    else done(frames * 1000 / (now - start));
  };
  requestAnimationFrame(count);
}));
const still = await page.evaluate(() => Module.hueboundScreen().texts.find((t) => t.name === 'Percent')?.text);
console.log(`level 12, autoplay, 390x844 at ratio 3: ${fps.toFixed(1)} frames per second (level at ${still})`);
await browser.close();
server.close();
