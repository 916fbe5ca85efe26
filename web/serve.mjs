// A static file server for the page, on this machine only: `node web/serve.mjs DIR [PORT]`.
// The tests start it in-process through serve(). Port 0 takes any free port. As a host that
// compresses does, it sends a file's .br or .gz copy (made beside it by the build) to a
// browser that accepts it. `base` serves DIR under a sub-path ('/games/huebound/').
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

export function serve(dir, port = 0, host = '127.0.0.1', { base = '/' } = {}) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    try {
      let path = decodeURIComponent(new URL(request.url, 'http://page').pathname);
      if (!path.startsWith(base)) throw new Error('outside');
      path = '/' + path.slice(base.length);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding' };
      const accepts = String(request.headers['accept-encoding'] || '');
      let sent = file;
      for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
        if (new RegExp(`\\b${encoding}\\b`).test(accepts) && await isFile(file + suffix)) {
          sent = file + suffix;
          headers['Content-Encoding'] = encoding;
          break;
        }
      }
      const body = await readFile(sent);
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const server = await serve(dir, Number(port));
  console.log(`Huebound: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
