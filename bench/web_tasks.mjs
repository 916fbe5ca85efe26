// The browser build's long tasks once home shows, with the processor slowed 4x as
// Lighthouse's mobile profile slows it: the work that goes on after home (the rest of the
// art, the songs) must come in slices, no task over 200 ms. Watches the page's own
// long-task entries for SECONDS after home (default 20), RUNS times (default 5), each in a
// new profile (nothing cached, no saves), and prints each run's longest task and how many
// passed 200 ms and 50 ms, then the min and median of the longest. Run after `make web`:
//   node bench/web_tasks.mjs [PAGE_DIR] [RUNS] [SECONDS]      (default build-web/page)
// Figures swing with the machine's load: say how busy it was.
import { createRequire } from 'node:module';

const require = createRequire(new URL('../web/', import.meta.url));
const { chromium } = require('playwright-core');
const { serve } = await import('../web/serve.mjs');

const dir = process.argv[2] || 'build-web/page';
const runs = Number(process.argv[3] || 5);
const seconds = Number(process.argv[4] || 20);
const server = await serve(dir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.HUEBOUND_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function run() {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  // Long tasks from the start, so none is missed between home and the watch.
  await page.addInitScript(() => {
    window.hueboundLongTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.hueboundLongTasks.push({ start: e.startTime, ms: e.duration });
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.hueboundScreen && Module.hueboundScreen().scene === 'Home',
    null, { timeout: 120000, polling: 100 });
  const home = await page.evaluate(() => performance.now());
  await page.waitForTimeout(seconds * 1000);
  const tasks = await page.evaluate((from) => window.hueboundLongTasks.filter((t) => t.start + t.ms > from), home);
  await context.close();
  return tasks;
}

const longest = [];
for (let i = 1; i <= runs; ++i) {
  const tasks = await run();
  const max = Math.max(0, ...tasks.map((t) => t.ms));
  longest.push(max);
  const over = (ms) => tasks.filter((t) => t.ms > ms).length;
  console.log(`run ${i}: longest task after home ${Math.round(max)} ms; ${over(200)} over 200 ms, ${over(50)} over 50 ms`);
}
longest.sort((a, b) => a - b);
console.log(`longest task after home, ${seconds} s watched, 4x slower processor, ${runs} runs: ` +
  `min ${Math.round(longest[0])} ms, median ${Math.round(longest[(runs - 1) >> 1])} ms (goal: at most 200 ms)`);
await browser.close();
server.close();
