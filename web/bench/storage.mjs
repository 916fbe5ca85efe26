// How long the page takes to hand one save to the browser's storage, from the write to its
// landing (the transaction's completion as the page hears of it): `HUEBOUND_PAGE=DIR node
// web/bench/storage.mjs [SAVES]` (after `make web`). Each save is a file of a save's size
// written where the game writes them, then handed on as the game does; measured with the
// game's frames running (the page hears of the landing between frames) and paused.
import { open, start } from '../tests/page.mjs';

const saves = Number(process.argv[2] || 20);
const run = await start();
try {
  const { page, context } = await open(run.browser, { viewport: { width: 540, height: 960 } });
  await page.goto(run.url);
  await page.waitForFunction(() => window.Module && Module.hueboundScreen && Module.hueboundScreen().scene === 'Home',
    null, { timeout: 30000 });
  const measure = (paused) => page.evaluate(async ([n, paused]) => {
    if (paused) Module.pauseMainLoop();
    const out = [];
    const landed = () => new Promise((done) => {
      (function poll() { if (Module.hueboundSavesInFlight === 0) done(); else setTimeout(poll, 0); })();
    });
    for (let i = 0; i < n; ++i) {
      await landed();
      const bytes = new Uint8Array(131).fill(65 + (i % 26));
      const t0 = performance.now();
      FS.writeFile('/persistent/huebound/saveBench', bytes);
      Module.hueboundFlushSaves();
      await landed();
      out.push(performance.now() - t0);
    }
    if (paused) Module.resumeMainLoop();
    return out;
  }, [saves, paused]);
  for (const paused of [false, true]) {
    const times = (await measure(paused)).sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))].toFixed(1);
    console.log(`${saves} saves stored, frames ${paused ? 'paused' : 'running'}: median ${at(0.5)} ms, slowest ${at(1)} ms`);
  }
  await context.close();
} finally {
  await run.stop();
}
