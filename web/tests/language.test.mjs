// The page speaks the browser's language: a German browser's home screen is in German, its
// numbers grouped the German way, and the page's own words (a phone held sideways, a failed
// download) come from the same catalogue before the game has started; an English browser
// keeps the source texts.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { open, phone, screen, start, waitForScene } from './page.mjs';

let run;
before(async () => { run = await start(); });
after(async () => { await run?.stop(); });

async function homeTexts(locale) {
  const session = await open(run.browser, { ...phone, locale });
  const { page, context } = session;
  await page.goto(run.url);
  await waitForScene(page, 'Home');
  const texts = (await screen(page)).texts.map((t) => t.text);
  const sideways = await page.locator('#turn p').innerText();
  await context.close();
  return { texts, sideways, errors: session.errors };
}

test('a German browser gets the game and the page in German, an English one in English', { timeout: 90000 }, async () => {
  const german = await homeTexts('de-DE');
  assert.ok(german.texts.includes('Level spielen'), german.texts.join(' | '));
  assert.ok(!german.texts.includes('Play levels'));
  assert.match(german.sideways, /Dreh/);
  assert.deepEqual(german.errors, []);

  const english = await homeTexts('en-GB');
  assert.ok(english.texts.includes('Play levels'), english.texts.join(' | '));
  assert.equal(english.sideways, 'Turn your phone upright to play Huebound.');
});
