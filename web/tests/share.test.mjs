// "Share" on the page: a daily run's result screen offers the score card and the run's
// replay as downloads, and hands both to the system's share sheet where the browser has one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { desktop, open, screen, start, tap, waitForScene } from './page.mjs';

let run;
before(async () => { run = await start(); });
after(async () => { await run?.stop(); });

// The daily jump run of 2027-01-04 played without a press: it is lost at its first wall,
// the continue offer declined, and the result screen's Share pressed.
const dailyRun = () => { window.Module = { arguments: ['--daily', 'jump', '--today', '2027-01-04', '--autostart'] }; };

async function shareFromTheResult(session) {
  const { page } = session;
  await waitForScene(page, 'Endless jump');
  const shown = async (name) => (await screen(page)).buttons.some((b) => b.name === name);
  // The continue offer slides in: "No thanks" is pressed again until it has taken the press.
  for (let i = 0; i < 120 && !(await shown('Share')); i++) {
    if (await shown('No thanks')) await tap(session, 'No thanks');
    await page.waitForTimeout(500);
  }
  await tap(session, 'Share');
  await page.locator('#share').waitFor({ state: 'visible', timeout: 10000 });
}

// The loss buzzes before the reader has touched the page, which the browser refuses aloud.
const realErrors = (errors) => errors.filter((e) => !/navigator\.vibrate/.test(e));

test('Share on a daily run\'s result gives the score card and the replay as downloads', { timeout: 180000 }, async () => {
  const context = await run.browser.newContext({ ...desktop, acceptDownloads: true });
  const session = await open(run.browser, desktop, { context, initScript: dailyRun });
  const { page, errors } = session;
  await page.goto(run.url);
  await shareFromTheResult(session);

  const downloaded = async (link) => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator(link).click()]);
    return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
  };
  const card = await downloaded('#share-png');
  assert.equal(card.name, 'huebound-daily-jump-2027-01-04.png');
  assert.deepEqual([...card.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.equal(card.bytes.readUInt32BE(16), 1080, 'the card is 1080 pixels wide');
  const replay = await downloaded('#share-replay');
  assert.equal(replay.name, 'huebound-daily-jump-2027-01-04.hbr');
  assert.equal(replay.bytes.subarray(0, 8).toString('latin1'), 'HUERUN\r\n');
  // The card shows the picture it offers; the share sheet is offered as far as the browser
  // says it can share files.
  assert.equal(await page.locator('#share-card').evaluate((img) => img.decode().then(() => img.naturalWidth)), 1080);
  const canShare = await page.evaluate(() => !!(navigator.canShare && navigator.canShare({ files: [new File(['x'], 'x.png', { type: 'image/png' })] })));
  assert.equal(await page.locator('#share-sheet').isVisible(), canShare);

  // Closed, the game is there again, on its result screen.
  await page.locator('#share-close').click();
  assert.ok(await page.locator('#share').isHidden());
  assert.ok((await screen(page)).buttons.some((b) => b.name === 'Share'));
  assert.deepEqual(realErrors(errors), []);
  await context.close();
});

test('where the browser can share files, both go to the share sheet at once', { timeout: 180000 }, async () => {
  const sharing = () => {
    window.shared = [];
    navigator.canShare = (data) => Array.isArray(data.files) && data.files.length > 0;
    navigator.share = (data) => {
      window.shared.push({ title: data.title, files: data.files.map((f) => [f.name, f.type, f.size]) });
      return Promise.resolve();
    };
  };
  const session = await open(run.browser, desktop, { initScript: `(${dailyRun})(); (${sharing})();` });
  const { page, errors } = session;
  await page.goto(run.url);
  await shareFromTheResult(session);
  await page.locator('#share-sheet').click();
  await page.waitForFunction(() => window.shared.length === 1, null, { timeout: 5000 });
  const [offer] = await page.evaluate(() => window.shared);
  assert.match(offer.title, /^Huebound: /);
  assert.deepEqual(offer.files.map(([name, type]) => [name, type]), [
    ['huebound-daily-jump-2027-01-04.png', 'image/png'],
    ['huebound-daily-jump-2027-01-04.hbr', 'application/octet-stream'],
  ]);
  assert.ok(offer.files.every(([, , size]) => size > 0));
  assert.deepEqual(realErrors(errors), []);
  await session.context.close();
});
