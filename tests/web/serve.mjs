// Serves a folder on 127.0.0.1 with the cross-origin isolation headers that WebAssembly threads
// need (SharedArrayBuffer). Usage: node serve.mjs FOLDER PORT (0 picks a free port; the port is
// printed as "listening PORT"). Only files inside FOLDER are served.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const root = path.resolve(process.argv[2] ?? '.');
const port = Number(process.argv[3] ?? 8080);
const host = process.argv[4] ?? '127.0.0.1';
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };

const server = createServer(async (req, res) => {
  const headers = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin', 'Cache-Control': 'no-cache' };
  try {
    const url = new URL(req.url, 'http://localhost');
    const rel = decodeURIComponent(url.pathname === '/' ? '/vorn.html' : url.pathname);
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) throw Object.assign(new Error('outside'), { code: 403 });
    if (!(await stat(file)).isFile()) throw Object.assign(new Error('not a file'), { code: 404 });
    const body = await readFile(file);
    res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
    res.end(body);
  } catch (e) {
    res.writeHead(e.code === 403 ? 403 : 404, headers);
    res.end();
  }
});
server.listen(port, host, () => console.log(`listening ${server.address().port}`));
