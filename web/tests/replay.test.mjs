// The same run in both builds: runs recorded by the desktop game (a level and each endless
// mode, played by its stand-in player) are replayed by the browser build's engine under node,
// which must reach the same score and the same final state, to the bit (the state's hash
// takes the bits of every position and speed).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';

const root = resolve(dirname(new URL(import.meta.url).pathname), '../..');
const nativeDir = dirname(resolve(process.env.HUEBOUND_SAVE_TOOL ?? join(root, 'build/huebound-save')));
const webDir = dirname(resolve(process.env.HUEBOUND_PAGE ?? join(root, 'build-web/page')));

function verify(command, args) {
  let out;
  try {
    out = execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    throw new Error(`${command} ${args.join(' ')} failed: ${error.stdout ?? ''}${error.stderr ?? ''}`);
  }
  const field = (name) => (out.match(new RegExp(`^${name} (.*)$`, 'm')) ?? [])[1];
  return { claimed: field('claimed'), reached: field('reached'), state: field('state'), verdict: out.trim().split('\n').pop() };
}

// Scene and the frames the stand-in player gets: level 1 (jump), level 84, each endless mode.
const runs = [
  ['level 1', 9, 4000],
  ['level 84', 92, 20000],
  ['endless jump', 5, 20000],
  ['endless in-box', 6, 20000],
  ['endless cannon', 7, 20000],
  ['endless fall', 8, 20000],
];

for (const [what, scene, frames] of runs) {
  test(`${what}: a desktop recording replays in the browser build to the same final state`, () => {
    const dir = mkdtempSync(join(tmpdir(), 'huebound-replay-web-'));
    try {
      const file = join(dir, 'run.hbr');
      execFileSync(join(nativeDir, 'huebound'), ['--headless', '--scene', String(scene), '--bot', '--frames',
        String(frames), '--record', file, '--data-dir', join(dir, 'data')], { stdio: 'ignore' });
      const desktop = verify(join(nativeDir, 'huebound-replay'), ['verify', file]);
      assert.equal(desktop.verdict, 'matches', `${what} on the desktop: ${JSON.stringify(desktop)}`);
      const browser = verify('node', ['--no-experimental-fetch', join(webDir, 'huebound-replay.js'), 'verify', file,
        '--assets', join(root, 'assets')]);
      assert.equal(browser.reached, desktop.reached, what);
      assert.equal(browser.state, desktop.state, `${what}: the final state's hash`);
      assert.equal(browser.verdict, 'matches');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
}
