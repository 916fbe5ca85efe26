// Lighthouse's timings of the built page in its mobile profile (processor 4x slower,
// simulated 4G): `node web/bench/lighthouse.mjs [PAGE_DIR] [RUNS]` (default build-web/page, 1
// run). Prints each run's main-thread work during the load, its longest task (the "max
// potential first input delay"), the speed index, the bytes transferred and the scores.
// Figures, not checks: they swing with the machine's load, so say how busy it was.
import { audit } from '../lighthouse.mjs';

const dir = process.argv[2] || 'build-web/page';
const runs = Number(process.argv[3] || 1);
const ms = (a) => `${Math.round(a.numericValue)} ms`;
for (let i = 0; i < runs; ++i) {
  const lhr = await audit(dir, ['performance', 'accessibility', 'best-practices', 'seo']);
  const a = lhr.audits;
  // A category Lighthouse could not score says why, in its audits' first distinct errors.
  const why = (id) => [...new Set(lhr.categories[id].auditRefs.map((r) => a[r.id]?.errorMessage).filter(Boolean)
    .map((m) => m.slice(0, 80)))].slice(0, 2).join('; ');
  const score = (id) => lhr.categories[id].score ?? `none (${why(id)})`;
  console.log([
    `main-thread work ${ms(a['mainthread-work-breakdown'])}`,
    `longest task ${ms(a['max-potential-fid'])}`,
    `speed index ${ms(a['speed-index'])}`,
    `first contentful paint ${ms(a['first-contentful-paint'])}`,
    `bytes ${(a['total-byte-weight'].numericValue / 1e6).toFixed(2)} MB`,
    `performance ${score('performance')}, accessibility ${score('accessibility')}, best practices ${score('best-practices')}, seo ${score('seo')}`,
  ].join('; '));
}
