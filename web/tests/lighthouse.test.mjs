// The page as the field's audit sees it on a phone: readable to the browser's accessibility
// tools, following the best practices, and findable (a title, a description, a viewport).
// One run; its timings are the bench's (web/bench/lighthouse.mjs), never asserted here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { audit } from '../lighthouse.mjs';
import { pageDir } from './page.mjs';

const least = { accessibility: 0.95, 'best-practices': 1, seo: 1 };

test('Lighthouse scores the page at least 0.95 for accessibility and 1 for best practices and SEO', { timeout: 240000 }, async () => {
  const lhr = await audit(pageDir, Object.keys(least));
  const failed = (id) => Object.values(lhr.audits)
    .filter((a) => a.score !== null && a.score < 1 && lhr.categories[id].auditRefs.some((r) => r.id === a.id && r.weight > 0))
    .map((a) => a.id);
  for (const [id, score] of Object.entries(least)) {
    assert.ok(lhr.categories[id].score >= score, `${id} ${lhr.categories[id].score} < ${score}: ${failed(id).join(', ')}`);
  }
});
