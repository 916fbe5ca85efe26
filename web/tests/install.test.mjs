// The page as a phone keeps it: installable (its manifest and service worker meet the
// browser's criteria), playable with the network gone, replaced whole by a new build at the
// next start (never by half of one), at any sub-path of a host; and a clear word with a way
// to try again when its files do not arrive.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from '../serve.mjs';
import { browserOptions, open, openFirstLevel, pageDir, phone, playJumpLevel, start, waitForScene } from './page.mjs';

const base = '/games/huebound/';
let browser;
let run;
before(async () => {
  run = await start();
  browser = run.browser;
});
after(async () => { await run?.stop(); });

// A copy of the built page in a folder of its own, served under a sub-path, so a test may
// change it into "the next build" or take the host away.
async function host() {
  const dir = mkdtempSync(join(tmpdir(), 'huebound-page-'));
  cpSync(pageDir, dir, { recursive: true });
  const server = await serve(dir, 0, '127.0.0.1', { base });
  return {
    dir,
    url: `http://127.0.0.1:${server.address().port}${base}`,
    // As a host gone down: new requests and kept connections both fail.
    down() {
      server.close();
      server.closeAllConnections();
    },
    stop() {
      server.close();
      server.closeAllConnections();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A changed copy of the page, finished as the build finishes one (new version, digests).
function nextBuild(dir, mark) {
  const index = join(dir, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('</body>', `<!-- ${mark} -->\n</body>`));
  for (const f of readdirSync(dir)) if (/\.(br|gz)$/.test(f)) rmSync(join(dir, f));
  execFileSync('cmake', [`-DPAGE=${dir}`, `-DSOURCE=${process.cwd()}`, '-P', 'cmake/PagePack.cmake']);
  return readFileSync(join(dir, 'version.txt'), 'utf8').trim();
}

async function workerActive(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done, { once: true }));
    }
  });
}

async function keptBuild(page) {
  return page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('huebound ')));
}

test('the page meets the install criteria, then reloads and plays level 1 with the network gone', { timeout: 240000 }, async () => {
  const site = await host();
  // Installing is refused in a private profile, which a plain test context is.
  const profile = mkdtempSync(join(tmpdir(), 'huebound-profile-'));
  const context = await chromium.launchPersistentContext(profile, { ...phone, ...browserOptions });
  const session = await open(browser, phone, { context });
  const { page, errors } = session;
  try {
    await page.goto(site.url);
    await waitForScene(page, 'Home');
    await workerActive(page);
    const cdp = await session.context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses');
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.display, 'standalone');
    assert.deepEqual(parsed.icons.map((i) => `${i.sizes} ${i.purpose}`),
      ['192x192 any', '512x512 any', '512x512 maskable']);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    const version = readFileSync(join(site.dir, 'version.txt'), 'utf8').trim();
    assert.deepEqual(await keptBuild(page), [`huebound ${site.url} ${version}`]);

    site.down();
    await page.reload();
    await waitForScene(page, 'Home');
    await openFirstLevel(session);
    assert.equal(await playJumpLevel(session), 'Level complete');
    assert.deepEqual(errors, []);
  } finally {
    await session.context.close();
    site.stop();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a new build replaces the old one whole at the next start, and a half-downloaded one is never used', { timeout: 180000 }, async () => {
  const site = await host();
  const session = await open(browser, phone);
  const { page } = session;
  const marked = (mark) => page.evaluate((m) => document.documentElement.innerHTML.includes(`<!-- ${m} -->`), mark);
  const waiting = () => page.evaluate(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting);
  try {
    await page.goto(site.url);
    await waitForScene(page, 'Home');
    await workerActive(page);

    // The host gets a new build, but one of its files arrives cut short: the new worker
    // refuses it, and the kept build goes on playing.
    const broken = nextBuild(site.dir, 'build 2');
    const data = join(site.dir, 'huebound.data');
    const whole = readFileSync(data);
    truncateSync(data, Math.floor(whole.length / 2));
    await page.reload();
    await waitForScene(page, 'Home');
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
      const installing = registration.installing;
      if (installing) await new Promise((done) => installing.addEventListener('statechange', () => installing.state === 'redundant' && done()));
    });
    assert.equal(await waiting(), false, 'a build with a file not its own is not kept');
    assert.ok(!(await keptBuild(page)).some((k) => k.endsWith(broken)));
    await page.reload();
    await waitForScene(page, 'Home');
    assert.equal(await marked('build 2'), false, 'still the kept build');

    // The whole new build: downloaded behind the game, then used from the next start on,
    // with the old build's files gone.
    writeFileSync(data, whole);
    const version = nextBuild(site.dir, 'build 3');
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update();
    });
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting, null, { timeout: 60000, polling: 200 });
    assert.equal(await marked('build 3'), false, 'the running page keeps its build');
    await page.reload();
    await page.waitForFunction(() => document.documentElement.innerHTML.includes('<!-- build 3 -->'), null, { timeout: 30000 });
    await waitForScene(page, 'Home');
    assert.deepEqual(await keptBuild(page), [`huebound ${site.url} ${version}`]);
  } finally {
    await session.context.close();
    site.stop();
  }
});

test('when the game\'s data does not arrive, the page says so and its button tries again', { timeout: 120000 }, async () => {
  const session = await open(browser, phone);
  const { page } = session;
  try {
    let refuse = true;
    await page.route('**/huebound.data', (route) => (refuse ? route.fulfill({ status: 404, body: 'not found' }) : route.continue()));
    await page.goto(run.url);
    const retry = page.getByRole('button', { name: 'Try again' });
    await retry.waitFor({ timeout: 30000 });
    assert.match(await page.getByRole('alert').innerText(), /could not be downloaded/);
    const box = await retry.boundingBox();
    assert.ok(box.height >= 44 && box.width >= 44, `a finger's size: ${JSON.stringify(box)}`);
    refuse = false;
    await retry.tap();
    await waitForScene(page, 'Home');
  } finally {
    await session.context.close();
  }
});
