// The browser build played in the system's Chromium, headless: node --test web/test/run.mjs
// (after tools/web). Each test opens the page as a player would and reads what it draws and
// what the game reports; the game's own state comes from the page's hooks.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync, gzipSync } from "node:zlib";
import { serve } from "../serve.mjs";
import { launchChromium, leftoverPlaces } from "./chromium.mjs";
import { decodePng } from "./png.mjs";
import { slowLink } from "./slow_link.mjs";
import "./serve_test.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
// The built page; FIELDWORK_WEB_BUILD points the tests at another build (an older one, say).
const built = process.env.FIELDWORK_WEB_BUILD || join(root, "build/web");
let server, base, browser, chrome, leftovers;

before(async () => {
  server = await serve(built, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  leftovers = leftoverPlaces();
  chrome = await launchChromium();
  browser = chrome.browser;
});

after(async () => {
  await chrome?.close();
  server?.close();
  if (leftovers) assert.deepEqual(leftoverPlaces(), leftovers, "the browser left files behind");
});

// In the page before the game: counts the animation frames in which the game asked WebGL for
// state (each such query waits for the GPU) and reads WebGL's error flag after each frame.
function glProbe() {
  const probe = window.fieldworkGl = { frames: 0, queryFrames: 0, queries: {}, errors: [] };
  const P = WebGL2RenderingContext.prototype;
  const getError = P.getError;
  let context = null, inFrame = false, calls = 0;
  for (const name of ["getParameter", "getError"]) {
    const real = P[name];
    P[name] = function (...args) {
      context = this;
      if (inFrame) {
        ++calls;
        const what = name + (name === "getParameter" ? " 0x" + Number(args[0]).toString(16) : "");
        probe.queries[what] = (probe.queries[what] || 0) + 1;
      }
      return real.apply(this, args);
    };
  }
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    const c = getContext.apply(this, args);
    if (c instanceof WebGL2RenderingContext) context = c;
    return c;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    calls = 0;
    inFrame = true;
    try {
      callback(t);
    } finally {
      inFrame = false;
    }
    ++probe.frames;
    if (calls) ++probe.queryFrames;
    if (context) for (let e = getError.call(context); e && probe.errors.length < 20; e = getError.call(context))
      probe.errors.push("0x" + e.toString(16));
  });
}

// The frames drawn since the page opened asked WebGL for no state and left no GL error.
async function assertGlClean(page, atLeast = 30) {
  const gl = await page.evaluate(() => window.fieldworkGl);
  assert.ok(gl.frames >= atLeast, `only ${gl.frames} frames drawn`);
  assert.deepEqual(gl.errors, [], "GL errors after frames");
  assert.equal(gl.queryFrames, 0, `${gl.queryFrames} of ${gl.frames} frames queried GL state: ` +
               JSON.stringify(gl.queries));
}

// A fresh player: its own storage, a phone-like landscape screen with touch unless told.
async function open(query = "", options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 1280, height: 720 },
    hasTouch: true,
    ...options.context,
  });
  await context.addInitScript(glProbe);
  const page = await context.newPage();
  const problems = [], lines = [];
  page.on("console", (m) => {
    lines.push(m.text());
    // The browser reports what WebGL refused as warnings.
    if (m.type() === "error" || (m.type() === "warning" && /WebGL|GL_INVALID|GL ERROR/i.test(m.text())))
      problems.push(m.text());
  });
  page.on("pageerror", (e) => problems.push(String(e)));
  await page.goto(base + (options.sound ? "?" : "?sound=0&") + "fullscreen=0" + query);
  return { context, page, problems, lines };
}

async function waitForLine(lines, pattern, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > end) assert.fail(`no console line like ${pattern} in ${seconds} s:\n${lines.join("\n")}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

// The game's state, or null while the page is still starting it (or starting anew).
const state = (page) => page.evaluate(() => (typeof Module === "object" && Module.fieldworkReady
  ? JSON.parse(Module.ccall("fieldwork_state", "string", [], [])) : null))
  .catch((e) => { if (/context was destroyed|navigat/i.test(String(e))) return null; throw e; });

// Where the game draws an object, in the page's pixels.
async function rectOf(page, path) {
  return page.evaluate((p) => {
    const r = JSON.parse(Module.ccall("fieldwork_rect", "string", ["string"], [p]));
    if (!r) return null;
    const box = Module.canvas.getBoundingClientRect();
    const sx = box.width / r.width, sy = box.height / r.height;
    return { x0: box.left + r.x0 * sx, y0: box.top + r.y0 * sy, x1: box.left + r.x1 * sx, y1: box.top + r.y1 * sy };
  }, path);
}

const live = (s, path) => !!s?.objects?.some((o) => o.path === path && o.live);

async function waitFor(page, check, what, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  while (!check(await state(page))) {
    if (Date.now() > end) assert.fail(`not seen in ${seconds} s: ${what}`);
    await page.waitForTimeout(100);
  }
}

const MENU = "Canvas/MainmenuPanel";
const PLAY = MENU + "/PlayButton";

// The button colour, as the scene data gives it.
function buttonColour() {
  const prefabs = JSON.parse(readFileSync(join(root, "scenes/ui_prefabs.json"), "utf8"));
  const image = prefabs.prefabs.Button.components.find((c) => c.type === "Image");
  return image.color.slice(0, 3).map((c) => Math.round(c * 255));
}

const near = (a, b, tolerance) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

test("the page loads without errors, with its sound, and draws the main menu with its buttons", async () => {
  const { context, page, problems, lines } = await open("", { sound: true });
  await waitForLine(lines, /first frame drawn/);
  await waitFor(page, (s) => live(s, PLAY), "the main menu's Play button");
  await page.waitForTimeout(500);
  const r = await rectOf(page, PLAY);
  const png = decodePng(await page.screenshot());
  const colour = buttonColour();
  // Inside the button, left of its label, and just above it on the panel.
  const inside = png.pixel(Math.round(r.x0 + 20), Math.round((r.y0 + r.y1) / 2));
  const outside = png.pixel(Math.round((r.x0 + r.x1) / 2), Math.round(r.y0 - 12));
  assert.ok(near(inside, colour, 40), `Play is drawn in ${inside}, not the button's ${colour}`);
  assert.ok(!near(outside, colour, 40), `the panel above Play is ${outside}, as the button`);
  assert.equal(lines.find((l) => /no audio device/.test(l)), undefined);
  assert.deepEqual(problems, []);
  await context.close();
});

test("a touch on Play opens the showroom", async () => {
  const { context, page, problems } = await open();
  await waitFor(page, (s) => live(s, PLAY), "the main menu's Play button");
  const r = await rectOf(page, PLAY);
  await page.touchscreen.tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  await waitFor(page, (s) => live(s, "Canvas/vehicleSelectionPanel") && !live(s, MENU), "the showroom panel");
  assert.deepEqual(problems, []);
  await context.close();
});

const driving = (page) => page.evaluate(() => (typeof Module === "object" && Module.fieldworkReady
  ? JSON.parse(Module.ccall("fieldwork_driving", "string", [], [])) : null));

test("two fingers drive: the throttle pedal held with one, the right button with the other", async () => {
  const { context, page, problems } = await open("&level=2", { viewport: { width: 640, height: 360 } });
  const end = Date.now() + 90000;
  let d;
  while (!(d = await driving(page))?.shown) {
    assert.ok(Date.now() < end, "the driving controls never came up in level 2");
    await page.waitForTimeout(200);
  }
  const box = await page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const toPage = (x, y) => ({ x: box.left + x * box.width / d.width, y: box.top + y * box.height / d.height });
  const pedal = toPage((d.throttle.x0 + d.throttle.x1) / 2, (d.throttle.y0 + d.throttle.y1) / 2);
  const right = toPage(d.right.x, d.right.y);
  const cdp = await context.newCDPSession(page);
  const points = [{ ...pedal, id: 1 }, { ...right, id: 2 }];
  const before = d.vehicle;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points });
  await page.waitForTimeout(1500);
  const held = (await driving(page)).vehicle;
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const moved = Math.hypot(held.x - before.x, held.z - before.z);
  // Heading grows turning right (+X is right of +Z); a full turn's wrap taken out.
  const turned = Math.atan2(Math.sin(held.heading - before.heading), Math.cos(held.heading - before.heading));
  assert.ok(moved > 1, `the tractor moved ${moved.toFixed(2)} m with the pedal held`);
  assert.ok(turned > 0.1, `the tractor turned ${turned.toFixed(2)} rad, not to the right`);
  await assertGlClean(page);
  assert.deepEqual(problems, []);
  await context.close();
});

test("autoplay completes level 2, and its coins are still there after a reload and in a new tab", async () => {
  const { context, page, problems, lines } = await open("&autoplay=2");
  const line = await waitForLine(lines, /^level 2: /, 120);
  assert.match(line, /^level 2: complete/);
  await page.goto(base + "?sound=0&fullscreen=0");
  await waitFor(page, (s) => live(s, PLAY), "the main menu after the reload");
  const stored = async (p, when) => {
    const s = await state(p);
    assert.equal(s.store.Coin, 1000, `store ${when}: ${JSON.stringify(s.store)}`);
    // Level 2 won opens level 3.
    assert.equal(s.store.levels, 3, `store ${when}: ${JSON.stringify(s.store)}`);
  };
  await stored(page, "after the reload");
  // A closed tab, and the game opened again in a new one.
  await page.close();
  const again = await context.newPage();
  await again.goto(base + "?sound=0&fullscreen=0");
  await waitFor(again, (s) => live(s, PLAY), "the main menu in a new tab");
  await stored(again, "in a new tab");
  assert.deepEqual(problems, []);
  await context.close();
});

// The strip under the ad banner where notices are drawn, as a list of pixels.
async function noticeStrip(page) {
  const png = decodePng(await page.screenshot());
  const out = [];
  for (let x = 240; x < 1040; x += 40) out.push(png.pixel(x, 96));
  return out;
}

// A player's screen at the main menu, with what the page was set up with before it opened.
async function menuWith(setUp) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  await context.addInitScript(setUp);
  const page = await context.newPage();
  await page.goto(base + "?sound=0&fullscreen=0");
  await waitFor(page, (s) => live(s, PLAY) && s.notices.length > 0, "a notice at the main menu");
  return { context, page };
}

async function plainStrip() {
  const plain = await open();
  await waitFor(plain.page, (s) => live(s, PLAY), "the main menu");
  const strip = await noticeStrip(plain.page);
  await plain.context.close();
  return strip;
}

test("damaged storage is kept aside under a key of its own, beside one kept before, and said so", async () => {
  const without = await plainStrip();
  const key = "fieldwork:/progress/progress.db";
  const { context, page } = await menuWith(() => {
    localStorage.setItem("fieldwork:/progress/progress.db", btoa("not a saved game"));
    localStorage.setItem("fieldwork:/progress/progress.db.damaged-1", btoa("damaged before"));
  });
  const s = await state(page);
  assert.match(s.notices.map((n) => n.text).join("\n"), /damaged.*kept aside/);
  assert.notDeepEqual(await noticeStrip(page), without, "the notice is not drawn");
  const stored = await page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
  const decoded = Object.fromEntries(Object.entries(stored).map(([k, v]) => [k, atob(v)]));
  assert.equal(decoded[key + ".damaged-1"], "damaged before");
  assert.equal(decoded[key + ".damaged-2"], "not a saved game");
  // The fresh game in its place is a database.
  assert.match(decoded[key], /^SQLite format 3\0/);
  await context.close();
});

test("full storage is said so, over a menu that still works", async () => {
  const without = await plainStrip();
  const { context, page } = await menuWith(() => {
    Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); };
  });
  const s = await state(page);
  assert.match(s.notices.map((n) => n.text).join("\n"), /cannot be saved: the disk is full/);
  assert.notDeepEqual(await noticeStrip(page), without, "the notice is not drawn");
  await context.close();
});

test("after the first visit the game starts without a network", async () => {
  const { context, page, lines } = await open();
  await waitForLine(lines, /first frame drawn/);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
    .catch(() => page.reload());
  await context.setOffline(true);
  lines.length = 0;
  await page.reload();
  await waitForLine(lines, /first frame drawn/);
  await waitFor(page, (s) => live(s, PLAY), "the main menu, offline");
  await context.close();
});

test("held upright, a phone is asked to turn sideways", async () => {
  const { context, page } = await open("", { viewport: { width: 360, height: 640 } });
  assert.equal(await page.isVisible("#turn"), true);
  await page.setViewportSize({ width: 640, height: 360 });
  assert.equal(await page.isVisible("#turn"), false);
  await context.close();
});

// What a file costs on the wire at best: gzip at its strongest (the server may do better).
function compressedSize() {
  return readdirSync(built).reduce((n, f) => n + gzipSync(readFileSync(join(built, f)), { level: 9 }).length, 0);
}

test("a first visit over a slow link fetches each file once, compressed, under a bar that fills by bytes", async () => {
  let sent = 0;
  const count = (socket) => socket.on("close", () => { sent += socket.bytesWritten; });
  server.on("connection", count);
  const link = await slowLink(server.address().port, 6e6, 150);
  const context = await browser.newContext({ viewport: { width: 640, height: 360 }, hasTouch: true });
  // The bar's value and whether the loading screen shows, every 50 ms from the start.
  await context.addInitScript(() => {
    window.barSamples = [];
    const t0 = performance.now();
    const sample = (shownAnyway) => {
      const bar = document.getElementById("bar"), screen = document.getElementById("loading");
      window.barSamples.push({ t: performance.now() - t0, value: bar ? bar.value : null,
                               shown: shownAnyway === true || (!!screen && !screen.hidden),
                               title: screen?.querySelector("h1")?.textContent || "" });
    };
    setInterval(sample, 50);
    document.addEventListener("DOMContentLoaded", () => {
      sample();
      // The bar as it was when the loading screen went: the game's start, which comes straight
      // after the last bytes, can keep the timer from sampling it in between.
      const screen = document.getElementById("loading");
      let gone = false;
      new MutationObserver(() => {
        if (screen.hidden && !gone) sample(true);
        gone = screen.hidden;
      }).observe(screen, { attributes: true, attributeFilter: ["hidden"] });
    });
  });
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(`http://127.0.0.1:${link.address().port}/?sound=0&fullscreen=0`);
  await waitForLine(lines, /first frame drawn/, 90);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(3000);  // anything the worker would fetch on its own
  const samples = await page.evaluate(() => window.barSamples);
  await context.close();
  link.close();
  await new Promise((ok) => setTimeout(ok, 300));
  server.off("connection", count);

  const files = compressedSize();
  assert.ok(sent <= 1.1 * files, `${sent} bytes sent for ${files} bytes of compressed files`);
  const loading = samples.filter((x) => x.shown);
  assert.ok(loading.length > 0 && loading.every((x) => x.title === "FIELDWORK"), "no loading screen with the title");
  const values = loading.map((x) => x.value);
  assert.ok(values.every((v, i) => i === 0 || v >= values[i - 1]), `the bar went back: ${values}`);
  assert.equal(values.at(-1), 1, "the bar did not fill before the first frame");
  // From the first byte to the last the bar moves on: no stand longer than a fifth of the time.
  const moving = loading.filter((x) => x.value > 0 && x.value < 1);
  assert.ok(moving.length >= 10, `the bar showed only ${moving.length} values between empty and full`);
  const span = loading.find((x) => x.value === 1).t - loading.find((x) => x.value > 0).t;
  let longest = 0;
  for (let i = 0, j = 0; i < moving.length; i = j) {
    for (j = i; j < moving.length && moving[j].value === moving[i].value; ++j);
    longest = Math.max(longest, moving[j - 1].t - moving[i].t);
  }
  assert.ok(longest < span / 5, `the bar stood for ${longest.toFixed(0)} of ${span.toFixed(0)} ms`);
  assert.equal(samples.at(-1).shown, false, "the loading screen is still up after the first frame");
});

// One request as it crosses the wire (no decoding): status, headers and the bytes sent.
async function wire(url, headers) {
  const { get } = await import("node:http");
  return new Promise((ok, fail) => get(url, { headers }, (res) => {
    const parts = [];
    res.on("data", (d) => parts.push(d));
    res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
  }).on("error", fail));
}

test("the server compresses, tags and revalidates what it sends", async () => {
  const raw = readFileSync(join(built, "fieldwork.wasm"));
  const wasm = await wire(base + "fieldwork.wasm", { "Accept-Encoding": "br, gzip" });
  assert.match(wasm.headers["content-encoding"] || "", /^(br|gzip)$/);
  assert.match(wasm.headers.vary || "", /Accept-Encoding/i);
  assert.equal(wasm.headers["cache-control"], "no-cache");
  assert.ok(wasm.body.length < raw.length * 0.6, `${wasm.body.length} bytes for ${raw.length}`);
  const decode = wasm.headers["content-encoding"] === "br" ? brotliDecompressSync : gunzipSync;
  assert.ok(decode(wasm.body).equals(raw), "the decoded file is not the file");
  const again = await wire(base + "fieldwork.wasm", { "Accept-Encoding": "br, gzip", "If-None-Match": wasm.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const gzip = await wire(base + "fieldwork.wasm", { "Accept-Encoding": "gzip" });
  assert.equal(gzip.headers["content-encoding"], "gzip");
  assert.ok(gunzipSync(gzip.body).equals(raw));
  const plain = await wire(base + "fieldwork.wasm", { "Accept-Encoding": "identity" });
  assert.equal(plain.headers["content-encoding"], undefined);
  assert.ok(plain.body.equals(raw));
  assert.notEqual(plain.headers.etag, wasm.headers.etag);
});

// Another machine of the network (a phone) reaches the server only when it is told to listen
// there; this machine's own network address stands in for the phone's way in.
test("the server listens on this machine only, unless told another address", async (t) => {
  const { networkInterfaces } = await import("node:os");
  const outside = Object.values(networkInterfaces()).flat()
    .find((a) => a && a.family === "IPv4" && !a.internal)?.address;
  if (!outside) return t.skip("no network address besides the loopback");
  const local = await serve(built, 0);
  const open = await serve(built, 0, "0.0.0.0");
  try {
    await assert.rejects(wire(`http://${outside}:${local.address().port}/`, {}));
    assert.equal((await wire(`http://127.0.0.1:${local.address().port}/`, {})).status, 200);
    assert.equal((await wire(`http://${outside}:${open.address().port}/`, {})).status, 200);
  } finally {
    local.close();
    open.close();
  }
});

test("a rebuilt file is sent anew, never the compressed copy of the old one", async () => {
  const dir = mkdtempSync(join(tmpdir(), "fieldwork-serve-"));
  const own = await serve(dir, 0);
  const url = `http://127.0.0.1:${own.address().port}/fieldwork.js`;
  const { writeFileSync } = await import("node:fs");
  try {
    writeFileSync(join(dir, "fieldwork.js"), "old ".repeat(1000));
    const first = await fetch(url);
    assert.equal(await first.text(), "old ".repeat(1000));
    writeFileSync(join(dir, "fieldwork.js"), "new ".repeat(1000));
    const second = await fetch(url, { headers: { "If-None-Match": first.headers.get("etag") } });
    assert.equal(second.status, 200);
    assert.equal(await second.text(), "new ".repeat(1000));
  } finally {
    own.close();
    rmSync(dir, { recursive: true, force: true });
  }
});

test("every level plays its first seconds without a GL error or a GPU-waiting state query", async () => {
  const { context, page, problems } = await open("&level=1", { viewport: { width: 640, height: 360 } });
  for (let level = 1; level <= 10; ++level) {
    if (level > 1) await page.goto(base + `?sound=0&fullscreen=0&level=${level}`);
    await waitFor(page, (s) => s?.scene?.index === 2 && s.frame > 90, `level ${level} running`, 60);
    await page.waitForTimeout(1500);
    await assertGlClean(page);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

const COUNTDOWN = "CountdownCanvas/levelTime";
const PAUSED = "VehicleCanvas/PausePanel";
const audio = (page) => page.evaluate(() => Module.SDL2?.audioContext?.state ?? "none");

async function tap(page, path) {
  const r = await rectOf(page, path);
  assert.ok(r, `${path} is not drawn`);
  await page.touchscreen.tap((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
}

// The countdown and the pause panel over a few seconds of an interruption.
async function assertStandsPaused(page, what) {
  await waitFor(page, (s) => live(s, PAUSED), `the pause panel ${what}`, 5);
  const before = (await state(page)).texts[COUNTDOWN];
  await page.waitForTimeout(2500);
  const s = await state(page);
  assert.equal(s.texts[COUNTDOWN], before, `the countdown ran ${what}`);
  assert.ok(live(s, PAUSED), `the pause panel went ${what}`);
  assert.equal(await audio(page), "suspended", `the sound plays ${what}`);
}

async function assertResumesByTouch(page, what) {
  assert.ok(live(await state(page), PAUSED), `not paused ${what}`);
  // Right after the page turns back to landscape a slow machine may not have laid the panel out
  // again, so a tap can miss the button; a player taps again.
  for (let taps = 1; ; ++taps) {
    await tap(page, PAUSED + "/Box/Resume");
    try {
      await waitFor(page, (s) => !live(s, PAUSED), `the game resumed ${what}`, 5);
      break;
    } catch (e) {
      if (taps === 3) throw e;
    }
  }
  await page.waitForTimeout(300);
  assert.equal(await audio(page), "running", `no sound after a touch ${what}`);
}

test("hidden or held upright, a level pauses with its sound and countdown, until the player resumes", async () => {
  const { context, page, problems } = await open("&level=2&noads", { sound: true, viewport: { width: 640, height: 360 } });
  await waitFor(page, (s) => s?.buttons?.["VehicleCanvas/PauseButton"]?.usable && live(s, "VehicleCanvas/PauseButton"),
                "the driving screen's pause button", 90);
  await tap(page, "VehicleCanvas/PauseButton");
  await tap(page, PAUSED + "/Box/Resume");
  await waitFor(page, (s) => !live(s, PAUSED), "resumed after a first pause", 5);
  assert.equal(await audio(page), "running");

  // Headless Chromium keeps its one tab visible: the page is told it is hidden as a browser
  // tells it.
  const hide = (hidden) => page.evaluate((h) => {
    if (h) {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await hide(true);
  await assertStandsPaused(page, "while hidden");
  await hide(false);
  await page.waitForTimeout(1000);
  await assertResumesByTouch(page, "after hiding");

  await page.setViewportSize({ width: 360, height: 640 });
  await assertStandsPaused(page, "held upright");
  await page.setViewportSize({ width: 640, height: 360 });
  await page.waitForTimeout(1000);
  await assertResumesByTouch(page, "after holding upright");
  // The browser stops the sound on its own (a call): any later touch brings it back.
  for (let i = 0; i < 2; ++i) {
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    await tap(page, COUNTDOWN);
    await page.waitForTimeout(300);
    assert.equal(await audio(page), "running", `no sound after the browser's stop ${i + 1}`);
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test("EXIT then YES leaves a page that says the game has ended and starts it again", async () => {
  const { context, page, problems } = await open("", { viewport: { width: 640, height: 360 } });
  await waitFor(page, (s) => live(s, PLAY), "the main menu");
  await tap(page, MENU + "/ExitButton");
  await waitFor(page, (s) => live(s, "Canvas/ExitPanel"), "the quit question");
  await tap(page, "Canvas/ExitPanel/Dialog/YesButton");
  await page.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  assert.match(await page.textContent("#ended"), /The game has ended/);
  await page.tap("#ended button");
  await waitFor(page, (s) => live(s, PLAY), "the main menu after starting again");
  assert.equal(await page.isVisible("#ended"), false);
  assert.deepEqual(problems, []);
  await context.close();
});

test("on a dense phone screen the game draws two pixels to a CSS pixel, the UI as large as before", async () => {
  const rects = {};
  for (const scale of [1, 3]) {
    const { context, page } = await open("", { viewport: { width: 640, height: 360 }, context: { deviceScaleFactor: scale } });
    await waitFor(page, (s) => live(s, PLAY), "the main menu");
    const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(canvas, scale === 1 ? [640, 360] : [1280, 720], `canvas at scale ${scale}`);
    rects[scale] = await rectOf(page, PLAY);
    await context.close();
  }
  for (const k of ["x0", "y0", "x1", "y1"])
    assert.ok(Math.abs(rects[1][k] - rects[3][k]) < 1, `Play moved: ${JSON.stringify(rects)}`);
});

test("the manifest names the app and offers 192 and 512 px icons, one of them maskable", async () => {
  const manifest = await (await fetch(base + "manifest.webmanifest")).json();
  assert.equal(typeof manifest.id, "string");
  const sizes = new Set();
  for (const icon of manifest.icons) {
    const png = decodePng(Buffer.from(await (await fetch(base + icon.src)).arrayBuffer()));
    assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
    sizes.add(icon.sizes);
  }
  assert.ok(sizes.has("192x192") && sizes.has("512x512"), [...sizes].join(" "));
  assert.ok(manifest.icons.some((i) => /maskable/.test(i.purpose || "")), "no maskable icon");
});

test("the top advertising placeholder leaves the showroom's title clear", async () => {
  const { context, page } = await open("", { viewport: { width: 640, height: 360 } });
  await waitFor(page, (s) => live(s, PLAY), "the main menu");
  await tap(page, PLAY);
  await waitFor(page, (s) => live(s, "Canvas/vehicleSelectionPanel/Title"), "the showroom");
  const title = await rectOf(page, "Canvas/vehicleSelectionPanel/Title");
  const ad = await page.evaluate(() => {
    const r = JSON.parse(Module.ccall("fieldwork_ads", "string", [], []));
    const box = Module.canvas.getBoundingClientRect();
    return r && { x0: r.x0 * box.width / r.width, y0: r.y0 * box.height / r.height,
                  x1: r.x1 * box.width / r.width, y1: r.y1 * box.height / r.height };
  });
  assert.ok(ad, "no top banner in the showroom");
  const overlap = title.x0 < ad.x1 && ad.x0 < title.x1 && title.y0 < ad.y1 && ad.y0 < title.y1;
  assert.ok(!overlap, `the banner ${JSON.stringify(ad)} covers the title ${JSON.stringify(title)}`);
  await context.close();
});
