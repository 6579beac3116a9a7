// The browser build played in the system's Chromium, headless: node web/test/run.mjs
// (after tools/web). Each test opens the page as a player would and reads what it draws and
// what the game reports; the game's own state comes from the page's hooks.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../serve.mjs";
import { decodePng } from "./png.mjs";
import "./touch.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
let server, base, browser, profile;

// Chromium from PATH, or where FIELDWORK_CHROMIUM says.
function chromiumPath() {
  if (process.env.FIELDWORK_CHROMIUM) return process.env.FIELDWORK_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"])
    .toString().trim();
}

before(async () => {
  server = await serve(join(root, "build/web"), 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), "fieldwork-web-"));
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    // Software WebGL, and none of the background traffic a closed network refuses.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// A fresh player: its own storage, a phone-like landscape screen with touch unless told.
async function open(query = "", options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 1280, height: 720 },
    hasTouch: true,
    ...options.context,
  });
  const page = await context.newPage();
  const problems = [], lines = [];
  page.on("console", (m) => {
    lines.push(m.text());
    if (m.type() === "error") problems.push(m.text());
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

// The game's state, or null while the page is still starting it.
const state = (page) => page.evaluate(() => (typeof Module === "object" && Module.fieldworkReady
  ? JSON.parse(Module.ccall("fieldwork_state", "string", [], [])) : null));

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

for (const [name, setUp, notice] of [
  ["damaged storage is kept aside and said so",
   () => localStorage.setItem("fieldwork:/progress/progress.db", btoa("not a saved game")),
   /damaged/],
  ["full storage is said so, over a menu that still works",
   () => { Storage.prototype.setItem = () => { throw new DOMException("full", "QuotaExceededError"); }; },
   /cannot be saved: the disk is full/],
]) {
  test(name, async () => {
    const plain = await open();
    await waitFor(plain.page, (s) => live(s, PLAY), "the main menu");
    const without = await noticeStrip(plain.page);
    await plain.context.close();

    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    await context.addInitScript(setUp);
    const page = await context.newPage();
    await page.goto(base + "?sound=0&fullscreen=0");
    await waitFor(page, (s) => live(s, PLAY) && s.notices.length > 0, "a notice at the main menu");
    const s = await state(page);
    assert.match(s.notices.map((n) => n.text).join("\n"), notice);
    const shown = await noticeStrip(page);
    assert.notDeepEqual(shown, without, "the notice is not drawn");
    await context.close();
  });
}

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
