// Serves a folder: node web/serve.mjs DIR [PORT [HOST]], on localhost unless HOST says where to
// listen (0.0.0.0: every network the machine is on); port 0 picks a free one and prints it. Files go out compressed (brotli, else gzip, as the browser accepts) with an ETag
// of their bytes; every request reads the file again, so a rebuilt file is never served stale,
// and the compressed copy is kept only while its source bytes are the same.
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { promisify } from "node:util";
import { brotliCompress, constants, gzip } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".json": "application/json",
};
// Already compressed: sent as they are.
const STORED = new Set([".png"]);
const ENCODERS = {
  br: (b) => promisify(brotliCompress)(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }),
  gzip: (b) => promisify(gzip)(b, { level: 9 }),
};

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

export function serve(dir, port = 0, host = "127.0.0.1") {
  const root = resolve(dir);
  const compressed = new Map();  // file and encoding -> { etag, body }
  const encode = async (file, encoding, raw, etag) => {
    const key = `${encoding} ${file}`;
    const hit = compressed.get(key);
    if (hit?.etag === etag) return hit.body;
    const body = await ENCODERS[encoding](raw);
    compressed.set(key, { etag, body });
    return body;
  };
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    let raw;
    try {
      raw = await readFile(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const encoding = encodingFor(req, file);
    const tag = createHash("sha256").update(raw).digest("base64url").slice(0, 22);
    const etag = `"${tag}${encoding ? "-" + encoding : ""}"`;
    // The names carry no version, so the browser asks again each time; an unchanged file costs
    // a 304 and no body.
    const headers = { "Content-Type": TYPES[extname(file)] || "application/octet-stream",
                      "Cache-Control": "no-cache", "ETag": etag, "Vary": "Accept-Encoding" };
    if (String(req.headers["if-none-match"] || "").split(/\s*,\s*/).includes(etag)) {
      res.writeHead(304, headers).end();
      return;
    }
    const body = encoding ? await encode(file, encoding, raw, etag) : raw;
    if (encoding) headers["Content-Encoding"] = encoding;
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((ok) => server.listen(port, host, () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const host = process.argv[4] || "127.0.0.1";
  const server = await serve(process.argv[2] || "build/web", Number(process.argv[3] || 8080), host);
  const shown = host === "127.0.0.1" ? "localhost" : host.includes(":") ? `[${host}]` : host;
  console.log(`serving on http://${shown}:${server.address().port}/`);
}
