// Lighthouse (the field's page audit) on the built page, in its mobile profile (a mid-range
// phone's screen, and its processor and network simulated 4x and 4G slower), driving Debian's
// Chromium. The browser test checks its scores; web/bench/lighthouse.mjs prints its timings.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import lighthouse from 'lighthouse';
import { serve } from './serve.mjs';

const chromiumPath = process.env.HUEBOUND_CHROMIUM || '/usr/bin/chromium';
// Root needs no sandbox; WebGL drawn in software; and nothing of the browser's own (updates,
// sync, first-run pages) in the network log or on the processor while the page is timed.
const flags = ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

// Chromium with its DevTools port open, in a profile of its own; resolves to its port.
function launch(profile) {
  const browser = spawn(chromiumPath, [...flags, '--remote-debugging-port=0', `--user-data-dir=${profile}`, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    browser.on('error', reject);
    browser.on('exit', (code) => reject(new Error(`chromium exited (${code}) before it listened: ${said}`)));
    browser.stderr.on('data', (chunk) => {
      said += chunk;
      const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(said);
      if (m) resolve({ browser, port: Number(m[1]) });
    });
  });
}

// Audits the page in `dir` once, in the given categories; returns Lighthouse's result (lhr).
export async function audit(dir, categories) {
  const server = await serve(dir);
  const profile = mkdtempSync(join(tmpdir(), 'huebound-lighthouse-'));
  let browser;
  try {
    const launched = await launch(profile);
    browser = launched.browser;
    const url = `http://127.0.0.1:${server.address().port}/`;
    const run = await lighthouse(url, { port: launched.port, logLevel: 'error', output: 'json', onlyCategories: categories });
    if (run.lhr.runtimeError) throw new Error(`lighthouse: ${run.lhr.runtimeError.message}`);
    return run.lhr;
  } finally {
    if (browser) {
      browser.removeAllListeners('exit');
      const gone = new Promise((r) => browser.once('exit', r));
      browser.kill();
      await gone;
    }
    server.close();
    // The browser's helper processes may still be writing its profile as the main one exits.
    rmSync(profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}
