// Serves a folder: node web/serve.mjs DIR [PORT [HOST]], on localhost unless HOST says where to
// listen (0.0.0.0: every network the machine is on); port 0 picks a free one and prints it.
// Files go out compressed (brotli, else gzip, as the browser accepts) with an ETag of their
// bytes; every request reads the file again, so a rebuilt file is never served stale, and the
// compressed copy is kept only while its source bytes are the same.
//
// What it is sent is outside input: every request is answered inside error handling (a bad
// address is a 400, never the end of the server), only GET and HEAD are served, a path is
// resolved through its symbolic links and refused outside the folder, files are hashed and sent
// in chunks rather than read whole, and idle or half-sent connections are closed.
import { createHash } from "node:crypto";
import { open, realpath } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";
import { pipeline } from "node:stream/promises";
import { constants, createBrotliCompress, createGzip } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".json": "application/json",
};
// Already compressed: sent as they are.
const STORED = new Set([".png"]);
const ENCODERS = {
  br: () => createBrotliCompress({ params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }),
  gzip: () => createGzip({ level: 9 }),
};
const CHUNK = 64 * 1024;

function encodingFor(req, file) {
  if (STORED.has(extname(file))) return null;
  const accepted = new Set();
  for (const part of String(req.headers["accept-encoding"] || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(/\s*;\s*/);
    const q = params.find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.slice(2)) === 0)) accepted.add(name);
  }
  return ["br", "gzip"].find((e) => accepted.has(e)) || null;
}

// The path asked for, or null when the target is not a well-formed origin path.
function requestPath(url) {
  if (typeof url !== "string" || !url.startsWith("/") || url.startsWith("//")) return null;
  try {
    const path = decodeURIComponent(new URL(url, "http://localhost").pathname);
    return path.includes("\0") ? null : path;
  } catch {
    return null;
  }
}

// The real file inside the folder, or null: links are followed and must stay inside.
async function inside(root, path) {
  const asked = resolve(join(root, path.endsWith("/") ? path + "index.html" : path));
  if (asked !== root && !asked.startsWith(root + sep)) return null;
  try {
    const real = await realpath(asked);
    return real.startsWith(root + sep) ? real : null;
  } catch {
    return null;
  }
}

async function hashOf(handle, size) {
  const hash = createHash("sha256");
  const buffer = Buffer.allocUnsafe(CHUNK);
  for (let at = 0; at < size;) {
    const { bytesRead } = await handle.read(buffer, 0, CHUNK, at);
    if (bytesRead === 0) break;
    hash.update(buffer.subarray(0, bytesRead));
    at += bytesRead;
  }
  return hash.digest("base64url").slice(0, 22);
}

async function compress(handle, encoding) {
  const parts = [];
  await pipeline(handle.createReadStream({ start: 0, highWaterMark: CHUNK, autoClose: false }),
    ENCODERS[encoding](),
    async function* (source) { for await (const chunk of source) parts.push(chunk); });
  return Buffer.concat(parts);
}

// `timeouts` may shorten the connection limits (tests).
export function serve(dir, port = 0, host = "127.0.0.1", timeouts = {}) {
  const compressed = new Map();  // file and encoding -> { etag, body: Promise<Buffer> }
  const encoded = (file, handle, encoding, etag) => {
    const key = `${encoding} ${file}`;
    const hit = compressed.get(key);
    if (hit?.etag === etag) return hit.body;
    const body = compress(handle, encoding);
    compressed.set(key, { etag, body });
    body.catch(() => compressed.get(key)?.body === body && compressed.delete(key));
    return body;
  };
  let root = null;
  const answer = async (req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { "Allow": "GET, HEAD", "Content-Length": 0 }).end();
      return;
    }
    const path = requestPath(req.url);
    if (path === null) {
      res.writeHead(400, { "Content-Length": 0 }).end();
      return;
    }
    root ??= await realpath(resolve(dir));
    const file = await inside(root, path);
    const handle = file && await open(file, "r").catch(() => null);
    if (!handle) {
      res.writeHead(404, { "Content-Length": 0 }).end();
      return;
    }
    try {
      await send(req, res, file, handle);
    } finally {
      await handle.close().catch(() => {});
    }
  };
  const send = async (req, res, file, handle) => {
    const stat = await handle.stat();
    // A pipe or a device would be read for ever; a folder is not a file.
    if (!stat.isFile()) {
      res.writeHead(404, { "Content-Length": 0 }).end();
      return;
    }
    const encoding = encodingFor(req, file);
    const etag = `"${await hashOf(handle, stat.size)}${encoding ? "-" + encoding : ""}"`;
    // The names carry no version, so the browser asks again each time; an unchanged file costs
    // a 304 and no body.
    const headers = { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-cache", "ETag": etag, "Vary": "Accept-Encoding",
                      "X-Content-Type-Options": "nosniff" };
    if (String(req.headers["if-none-match"] || "").split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    if (encoding) {
      const body = await encoded(file, handle, encoding, etag);
      headers["Content-Encoding"] = encoding;
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
      return;
    }
    headers["Content-Length"] = stat.size;
    res.writeHead(200, headers);
    if (req.method === "HEAD" || stat.size === 0) {
      res.end();
      return;
    }
    const stream = handle.createReadStream({ start: 0, end: Math.max(0, stat.size - 1),
                                             highWaterMark: CHUNK, autoClose: false });
    await pipeline(stream, res);
  };
  // A connection that sends nothing, or sends its headers a byte at a time, is not kept. The idle
  // limit stays below the headers' one: Node's headers check leaves a connection that never sent
  // a byte open for good, and a byte at a time restarts the idle limit, not the headers'.
  const limits = { headersTimeout: 10_000, requestTimeout: 30_000, keepAliveTimeout: 5_000,
                   connectionsCheckingInterval: 1_000, idle: 8_000, ...timeouts };
  const server = createServer(limits, async (req, res) => {
    try {
      await answer(req, res);
    } catch {
      if (!res.headersSent) res.writeHead(500, { "Content-Length": 0 }).end();
      else res.destroy();
    }
  });
  server.setTimeout(limits.idle, (socket) => socket.destroy());
  // The answer to a bad or timed-out request ends the connection outright: ending only our side
  // would leave it half open for as long as a client that never reads keeps sending.
  server.on("clientError", (error, socket) => {
    if (!socket.writable || socket.destroyed) return socket.destroy();
    socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n", () => socket.destroy());
    setTimeout(() => socket.destroy(), 1000).unref();
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const host = process.argv[4] || "127.0.0.1";
  const server = await serve(process.argv[2] || "build/web", Number(process.argv[3] || 8080), host);
  const shown = host === "127.0.0.1" ? "localhost" : host.includes(":") ? `[${host}]` : host;
  console.log(`serving on http://${shown}:${server.address().port}/`);
}
