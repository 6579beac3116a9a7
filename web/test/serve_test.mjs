// The page server against what a network may send it: malformed targets, other methods, links
// out of its folder, many downloads at once and connections that never finish their request.
// Each runs on its own small folder, on localhost.
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "../serve.mjs";

const PAGE = "<!doctype html><title>x</title>";

async function withServer(make, body, timeouts) {
  const dir = mkdtempSync(join(tmpdir(), "fieldwork-serve-"));
  const site = join(dir, "site");
  mkdirSync(site);
  writeFileSync(join(site, "index.html"), PAGE);
  make?.(site, dir);
  const server = await serve(site, 0, "127.0.0.1", timeouts);
  try {
    await body(server.address().port);
  } finally {
    server.closeAllConnections();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

// Sends bytes as they stand and gives back the status line's code (0 when closed without one).
function raw(port, text) {
  return new Promise((ok, fail) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(text));
    let got = "";
    socket.on("data", (d) => { got += d; });
    socket.on("close", () => ok(Number((/^HTTP\/1\.1 (\d{3})/.exec(got) || [])[1] || 0)));
    socket.on("error", fail);
  });
}

const request = (method, target) => `${method} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`;

test("the server answers every malformed target and other method, and goes on serving", async () => {
  const cases = [
    [request("GET", "//"), 400], [request("GET", "//:80"), 400], [request("GET", "//x/index.html"), 400],
    [request("GET", "/%"), 400], [request("GET", "/%ZZ"), 400], [request("GET", "/%E0%A4%A"), 400],
    [request("GET", "/%00"), 400], [request("GET", "http://x/index.html"), 400],
    [request("GET", "/../../../etc/passwd"), 404], [request("GET", "/%2e%2e/%2e%2e/etc/passwd"), 404],
    [request("GET", "/..%2f..%2fetc%2fpasswd"), 404], [request("GET", "/nothing-here"), 404],
    [request("POST", "/index.html"), 405], [request("PUT", "/index.html"), 405],
    [request("DELETE", "/"), 405], [request("OPTIONS", "*"), 405], [request("BREW", "/"), 400],
    ["NONSENSE\r\n\r\n", 400], [request("GET", "/index.html"), 200], [request("HEAD", "/"), 200],
  ];
  await withServer(null, async (port) => {
    for (const [text, status] of cases) {
      assert.equal(await raw(port, text), status, JSON.stringify(text));
      const page = await fetch(`http://127.0.0.1:${port}/`);
      assert.equal(page.status, 200, `not serving after ${JSON.stringify(text)}`);
      assert.equal(await page.text(), PAGE);
    }
  });
});

test("a symbolic link out of the folder is refused, one inside it is followed", async () => {
  const make = (site, dir) => {
    writeFileSync(join(dir, "secret.txt"), "secret");
    symlinkSync(join(dir, "secret.txt"), join(site, "secret.txt"));
    symlinkSync(dir, join(site, "up"));
    symlinkSync(join(site, "index.html"), join(site, "home.html"));
  };
  await withServer(make, async (port) => {
    for (const path of ["secret.txt", "up/secret.txt"]) {
      const res = await fetch(`http://127.0.0.1:${port}/${path}`);
      assert.equal(res.status, 404, path);
      assert.doesNotMatch(await res.text(), /secret/);
    }
    const home = await fetch(`http://127.0.0.1:${port}/home.html`);
    assert.equal(home.status, 200);
    assert.equal(await home.text(), PAGE);
    assert.equal(home.headers.get("x-content-type-options"), "nosniff");
  });
});

test("many downloads at once of a large file keep the server's memory bounded", async () => {
  const size = 3 << 20, downloads = 300;
  const make = (site) => writeFileSync(join(site, "big.wasm"), randomBytes(size));
  await withServer(make, async (port) => {
    const before = process.memoryUsage().rss;
    const sockets = [];
    // Each client reads its first bytes and then stops reading, as a slow phone would.
    await Promise.all(Array.from({ length: downloads }, (_, i) => new Promise((ok, fail) => {
      const encoding = i % 2 ? "br" : "identity";
      const socket = connect(port, "127.0.0.1", () => socket.write(
        `GET /big.wasm HTTP/1.1\r\nHost: x\r\nAccept-Encoding: ${encoding}\r\n\r\n`));
      sockets.push(socket);
      socket.once("data", () => { socket.pause(); ok(); });
      socket.on("error", fail);
    })));
    await new Promise((ok) => setTimeout(ok, 300));
    const grown = process.memoryUsage().rss - before;
    for (const s of sockets) s.destroy();
    // Whole copies per download would be 900 MB.
    assert.ok(grown < 150 * 2 ** 20, `grew by ${(grown / 2 ** 20).toFixed(0)} MB`);
  });
});

test("a connection that never finishes its request is closed", async () => {
  await withServer(null, async (port) => {
    const closed = (text) => new Promise((ok) => {
      const start = Date.now();
      const socket = connect(port, "127.0.0.1", () => socket.write(text));
      socket.on("error", () => {});
      socket.on("close", () => ok(Date.now() - start));
    });
    // Nothing at all, and headers begun and never ended.
    const waited = await Promise.all([closed(""), closed("GET / HTTP/1.1\r\nHost: x\r\n")]);
    for (const ms of waited) assert.ok(ms < 5000, `open for ${ms} ms`);
  }, { headersTimeout: 1000, requestTimeout: 2000, connectionsCheckingInterval: 100, idle: 500 });
});

test("a client that sends its headers a byte at a time is closed, a slow download is not", async () => {
  const size = 2 << 20;
  const make = (site) => writeFileSync(join(site, "big.wasm"), randomBytes(size));
  const timeouts = { headersTimeout: 1000, requestTimeout: 2000, connectionsCheckingInterval: 100 };
  // A byte every 100 ms until the server lets go; `first` is sent whole before the trickle.
  const trickle = (port, first = "") => new Promise((ok) => {
    const text = "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + "a".repeat(500) + "\r\n\r\n";
    const start = Date.now();
    let at = 0, timer = null;
    const socket = connect(port, "127.0.0.1", () => {
      socket.write(first);
      timer = setInterval(() => at < text.length && socket.write(text[at++]), 100);
    });
    // It never reads what it is sent, as a hostile client would not.
    socket.on("error", () => {});
    socket.on("close", () => { clearInterval(timer); ok(Date.now() - start); });
    setTimeout(() => socket.destroy(), 5000);  // given up on: the assertion below says so
  });
  // A whole request first on the same connection, then the trickle of the next one.
  const keptAlive = request("GET", "/").replace("Connection: close", "Connection: keep-alive");
  await withServer(make, async (port) => {
    const waited = await Promise.all([trickle(port), trickle(port, keptAlive)]);
    for (const ms of waited) assert.ok(ms < 3000, `open for ${ms} ms`);
    // A reader that stalls for longer than the headers limit still gets every byte.
    const got = await new Promise((ok, fail) => {
      let bytes = 0;
      const socket = connect(port, "127.0.0.1", () =>
        socket.write("GET /big.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
      socket.once("data", () => {
        socket.pause();
        setTimeout(() => socket.resume(), 1500);
      });
      socket.on("data", (d) => { bytes += d.length; });
      socket.on("close", () => ok(bytes));
      socket.on("error", fail);
    });
    assert.ok(got > size, `got ${got} bytes of ${size}`);
  }, timeouts);
});
