// The page's service worker: keeps this build's files so the game starts and plays without a
// connection. Made at build time (cmake/PagePack.cmake fills in the version and the files
// with their SHA-256), so each build is a new worker with a cache of its own.
//
// An update is taken whole or not at all: the new build's files are downloaded and checked
// against their digests before any is kept, and the new worker then waits while a page runs
// the old build. At the next start the new one takes over before the page loads anything, so
// a page never mixes two builds' files. Old builds' caches go when the new one activates.
const VERSION = '@PAGE_VERSION@';
const FILES = @PAGE_FILES@;  // [url relative to the worker, hex SHA-256 of its body]
// Two copies of the game on one host (at different paths) keep apart: the scope is in the name.
const PREFIX = 'huebound ' + self.registration.scope + ' ';
const CACHE = PREFIX + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function download([file, digest]) {
  const url = new URL(file, self.registration.scope).href;
  // Asked of the host again (a file it has not changed costs a 304): the digests below
  // refuse whatever else the way gives back.
  const response = await fetch(url, { cache: 'no-cache' });
  if (!response.ok) throw new Error(`${file}: ${response.status} ${response.statusText}`);
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== digest) {
    throw new Error(`${file}: not the file of build ${VERSION} (a half-finished upload or download)`);
  }
  const headers = { 'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream' };
  return [url, new Response(body, { headers })];
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const fetched = await Promise.all(FILES.map(download));
    const cache = await caches.open(CACHE);
    await Promise.all(fetched.map(([url, response]) => cache.put(url, response)));
  })().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;  // the install fails; the build in use stays, and the next start tries again
  }));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    // A start with a whole newer build waiting (no other tab of the game still running this
    // one): the newer build takes over, and the page is asked for again, now of it.
    const next = self.registration.waiting;
    if (request.mode === 'navigate' && next && (await self.clients.matchAll({ type: 'window' })).length <= 1) {
      next.postMessage('take over');
      return new Response('', { headers: { 'Refresh': '0', 'Content-Type': 'text/html' } });
    }
    const cache = await caches.open(CACHE);
    // The page itself, at its folder's address or any query, is index.html.
    const key = request.mode === 'navigate' ? self.registration.scope : request.url;
    const kept = await cache.match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
