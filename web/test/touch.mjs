// A phone player with only fingers: headless Chromium at landscape phone sizes, touch events
// only (several fingers at once, through the DevTools protocol), the game's own reports of where
// it draws things and where things are. A small player here plays by what it is told of the
// screen and the world, and presses nothing but what is drawn.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../serve.mjs";
import { launchChromium, leftoverPlaces } from "./chromium.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const PHONES = { small: { width: 640, height: 360 }, wide: { width: 844, height: 390 } };
let server, base, browser, chrome, leftovers;

// A fresh player on a phone: its own storage, a device scale of 3, touch and no mouse.
async function phone(query, size = PHONES.small) {
  const context = await browser.newContext({ viewport: size, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(String(e)));
  await page.goto(base + "?sound=0&fullscreen=0" + query);
  const fingers = new Fingers(await context.newCDPSession(page));
  return { context, page, problems, fingers };
}

const call = (page, fn, arg) => page.evaluate(([f, a]) => {
  if (typeof Module !== "object" || !Module.fieldworkReady) return null;
  return JSON.parse(a === undefined ? Module.ccall(f, "string", [], []) : Module.ccall(f, "string", ["string"], [a]));
}, [fn, arg]);
const state = (page) => call(page, "fieldwork_state");
const where = (page, path) => call(page, "fieldwork_where", path);
const driving = (page) => call(page, "fieldwork_driving");

// The page's CSS pixels of a point the game gives in its drawing's pixels.
async function toPage(page, x, y, width, height) {
  const box = await page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: box.left + x * box.width / width, y: box.top + y * box.height / height };
}
async function rectOf(page, path) {
  const r = await call(page, "fieldwork_rect", path);
  if (!r) return null;
  const a = await toPage(page, r.x0, r.y0, r.width, r.height), b = await toPage(page, r.x1, r.y1, r.width, r.height);
  return { x0: a.x, y0: a.y, x1: b.x, y1: b.y, cx: (a.x + b.x) / 2, cy: (a.y + b.y) / 2 };
}

// FIELDWORK_TOUCH_TRACE=1 follows the player's legs on standard error.
const trace = process.env.FIELDWORK_TOUCH_TRACE ? (t) => process.stderr.write(`touch: ${t}\n`) : () => {};

// FIELDWORK_TOUCH_SHOTS=DIR keeps pictures of the phone's screen at a few moments there.
async function shot(page, name) {
  if (process.env.FIELDWORK_TOUCH_SHOTS) await page.screenshot({ path: join(process.env.FIELDWORK_TOUCH_SHOTS, `${name}.png`) });
}

const live = (s, path) => !!s?.objects?.some((o) => o.path === path && o.live);
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A limit of `seconds` by the game's clock, for what a player does while the game plays: on a
// busy machine the page's frames come slowly, and a frame counts at most 0.1 s, so that clock
// runs slower than the wall's. A clock that stands still fails on the wall, ten times later.
function gameLimit(seconds) {
  const wallEnd = Date.now() + seconds * 10000;
  let from, spent = 0;
  // The game seconds spent so far; while the clock cannot be read, as much as last time.
  return (now, failure) => {
    if (typeof now === "number") spent = now - (from ??= now);
    if (spent > seconds || Date.now() > wallEnd) assert.fail(failure);
    return spent;
  };
}

// Until `check` holds of the game's state: at most `seconds` on the wall, or with `game` of
// the game's clock.
async function waitFor(page, check, what, seconds = 60, { game = false } = {}) {
  const end = Date.now() + seconds * 1000, limit = game && gameLimit(seconds);
  for (;;) {
    const s = await state(page);
    if (s && check(s)) return s;
    if (limit) limit(s?.gameTime, `not seen in ${seconds} s of game time: ${what}`);
    else if (Date.now() > end) assert.fail(`not seen in ${seconds} s: ${what}`);
    await pause(150);
  }
}

// Fingers on the screen. A finger lifts with the others put down again where they were (the
// protocol lets go of every finger at once); a finger moved to another control is lifted and
// put down there, as the driving controls take the control a finger first touched.
class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  send(type) {
    const touchPoints = [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 }));
    return this.cdp.send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async press(id, p) {
    if (this.down.has(id)) return this.move(id, p);
    this.down.set(id, p);
    await this.send("touchStart");
  }
  async move(id, p) {
    if (!this.down.has(id)) return this.press(id, p);
    const was = this.down.get(id);
    if (Math.abs(was.x - p.x) < 0.5 && Math.abs(was.y - p.y) < 0.5) return;
    this.down.set(id, p);
    await this.send("touchMove");
  }
  async lift(id) {
    if (!this.down.has(id)) return;
    const others = [...this.down].filter(([i]) => i !== id);
    this.down = new Map();
    await this.send("touchEnd");
    for (const [i, p] of others) await this.press(i, p);
  }
  async put(id, p) {
    const was = this.down.get(id);
    if (was && Math.abs(was.x - p.x) < 0.5 && Math.abs(was.y - p.y) < 0.5) return;
    await this.lift(id);
    await this.press(id, p);
  }
  async liftAll() { for (const id of [...this.down.keys()]) await this.lift(id); }
  async tap(p) {
    await this.press(99, p);
    await pause(90);
    await this.lift(99);
  }
}

// A tap in the middle of a drawn button, once it is drawn and usable.
async function tap(page, fingers, path, seconds = 60) {
  trace(`tap ${path}`);
  await waitFor(page, (s) => live(s, path) && s.buttons[path]?.usable !== false, path, seconds);
  const r = await rectOf(page, path);
  await fingers.tap({ x: r.cx, y: r.cy });
}

const flat = (p) => ({ x: p.x, z: p.z });
const sub = (a, b) => ({ x: a.x - b.x, z: a.z - b.z });
const len = (v) => Math.hypot(v.x, v.z);
const wrap = (a) => Math.atan2(Math.sin(a), Math.cos(a));

// Where the player aims in turn: object places, the middles of gaps, the strips of a row of
// arrows still drawn, each with an offset in metres, worked out when the leg starts.
async function aims(page, targets) {
  const out = [];
  const s = await state(page);
  for (const t of targets) {
    const offset = t.offset || [0, 0, 0];
    const add = (p) => out.push({ x: p.x + offset[0], z: p.z + offset[2] });
    if (t.follow) {
      // The row's own parts still drawn, in their order.
      const part = new RegExp(`^${t.follow}/[^/]+$`);
      for (const o of s.objects) if (o.live && part.test(o.path)) add({ x: o.position[0], z: o.position[2] });
    } else if (typeof t.x === "number") {
      add(t);
    } else {
      const paths = typeof t === "string" ? [t] : t.between || [t.at];
      const ps = await Promise.all(paths.map((p) => where(page, p)));
      assert.ok(ps.every((p) => p), `no ${paths.join(" or ")}`);
      add({ x: ps.reduce((s, p) => s + p.x, 0) / ps.length, z: ps.reduce((s, p) => s + p.z, 0) / ps.length });
    }
  }
  return out;
}

// Walks to each point with the thumb on the walking stick, the way it points on screen: ahead is
// away from the camera. Its times are the game's: `seconds` for the whole walk.
async function walk(page, fingers, targets, { radius = 0.9, passing = 1.6, seconds = 90, picture, handedOver } = {}) {
  const points = await aims(page, targets);
  trace(`walk ${JSON.stringify(points)}`);
  const limit = gameLimit(seconds);
  let i = 0, last = null, since = null, ring = null, held = null;
  while (i < points.length) {
    const [me, camera, stick, clock] = await page.evaluate((paths) => [...paths.map((p) =>
      JSON.parse(Module.ccall("fieldwork_where", "string", ["string"], [p]))),
      JSON.parse(Module.ccall("fieldwork_driving", "string", [], []))?.time], [WALKER, "TpcCanvas/TpcCamera", STICK]);
    const now = limit(clock, `walking: point ${i} of ${JSON.stringify(points)} not reached in ${seconds} s of game time`);
    since ??= now;
    // A point on the way that cannot be reached (a gate's leaf in the way) is let go of.
    if (i + 1 < points.length && now - since > 6) { trace(`passes by ${i}`); ++i; since = now; continue; }
    if (handedOver && await handedOver()) break;
    const up = stick?.live;
    ring = ring || (up ? await rectOf(page, STICK) : null);
    if (!up || !me || !camera) { await fingers.lift(3); held = null; await pause(150); continue; }
    // A thumb that went down on a fade over the stick moves nothing: lift it and touch again.
    if (!last || len(sub(me, last.p)) > 0.2) last = { p: flat(me), t: now };
    else if (now - last.t > 1.2) { await fingers.lift(3); last = held = null; await pause(100); continue; }
    const to = sub(points[i], me);
    if (len(to) < (i + 1 < points.length ? passing : radius)) {
      trace(`walked to ${i}`);
      if (i++ === 1 && picture) await shot(page, picture);
      since = now;
      continue;
    }
    // Ahead on the stick is where the camera looks, on the ground.
    const a = Math.hypot(camera.fx, camera.fz);
    const f = { x: camera.fx / a, z: camera.fz / a }, right = { x: f.z, z: -f.x };
    // Toward the point as it lies on screen this moment; a thumb that already walks near enough
    // its way is held still, since every turn swings the camera round after it.
    const d = len(to), amount = Math.min(1, Math.max(0.35, d / 3));
    const heading = Math.atan2(me.fx, me.fz), want = Math.atan2(to.x, to.z);
    let sx = (to.x * right.x + to.z * right.z) / d, sy = (to.x * f.x + to.z * f.z) / d;
    if (held && Math.abs(wrap(want - heading)) < 0.5) ({ sx, sy } = held);
    held = { sx, sy };
    const r = (ring.x1 - ring.x0) / 2 * 0.95;
    if (Date.now() - (walk.traced || 0) > 1000) {
      walk.traced = Date.now();
      trace(`at ${me.x.toFixed(1)} ${me.z.toFixed(1)} thumb ${sx.toFixed(2)} ${sy.toFixed(2)} camera ${camera.x.toFixed(1)} ${camera.z.toFixed(1)}`);
    }
    await fingers.move(3, { x: ring.cx + sx * amount * r, y: ring.cy - sy * amount * r });
    await pause(20);
  }
  await fingers.lift(3);
}

// Waits while `seconds` of game time pass: on a busy machine its frames, and so its clock, run
// slower than the wall's.
async function gameSeconds(page, seconds) {
  const from = (await driving(page)).time;
  for (const end = Date.now() + seconds * 30000; (await driving(page)).time - from < seconds;) {
    assert.ok(Date.now() < end, `${seconds} s of game time did not pass`);
    await pause(50);
  }
}

// Drives (or rides) to each point with the on-screen buttons and pedals: steer toward the point,
// the throttle held below a working speed, and backing off by the brake pedal held at a
// standstill when something is in the way.
async function drive(page, fingers, mover, targets, { radius = 2.5, speed = 6, seconds = 150, handedOver } = {}) {
  const points = await aims(page, targets);
  trace(`drive ${mover} ${JSON.stringify(points)}`);
  const limit = gameLimit(seconds);
  let i = 0, last = null, stuckSince = null, since = null;
  while (i < points.length) {
    const [d, me] = await Promise.all([driving(page), where(page, mover)]);
    // Speed, standing still and the time to give up by the game's clock, which runs slow when the
    // frames do.
    const clock = limit(d?.time, `driving: point ${i} of ${JSON.stringify(points)} not reached in ${seconds} s of game time`);
    const now = clock * 1000;
    since ??= now;
    stuckSince ??= now;
    // A point on the way circled round and not reached (inside the turning circle) is let go.
    if (i + 1 < points.length && now - since > 8000) { trace(`passes by ${i}`); ++i; since = now; continue; }
    if (handedOver && await handedOver()) break;
    if (!d?.shown || !me?.live) {
      if (fingers.down.size) trace(`waits for the driving controls (${d?.shown}, ${me?.live})`);
      await fingers.liftAll(); last = null; stuckSince = since = now; await pause(150); continue;
    }
    const to = sub(points[i], me);
    const final = i + 1 === points.length;
    if (len(to) < (final ? radius : 2 * radius)) { trace(`drove to ${i}`); ++i; since = now; continue; }
    const v = last && now > last.t ? len(sub(me, last.p)) / ((now - last.t) / 1000) : 0;
    if (!last || len(sub(me, last.p)) > 0.5) stuckSince = now;
    last = last && len(sub(me, last.p)) <= 0.5 ? last : { p: flat(me), t: now };
    const at = (c) => toPage(page, c.x, c.y, d.width, d.height);
    const middle = (r) => ({ x: (r.x0 + r.x1) / 2, y: (r.y0 + r.y1) / 2 });
    if (now - stuckSince > 2500) {
      // Nosed into something: back away on the brake pedal.
      trace(`backs off at ${JSON.stringify(flat(me))}`);
      await fingers.lift(2);
      await fingers.press(2, await at(middle(d.brake)));
      await gameSeconds(page, 1.8);
      await fingers.liftAll();
      last = null;
      continue;
    }
    const turn = wrap(Math.atan2(to.x, to.z) - Math.atan2(me.fx, me.fz));
    if (Date.now() - (drive.traced || 0) > 2000) {
      drive.traced = Date.now();
      trace(`at ${me.x.toFixed(1)} ${me.z.toFixed(1)} speed ${v.toFixed(1)} turn ${turn.toFixed(2)}`);
    }
    if (Math.abs(turn) > 0.1) await fingers.put(1, await at(turn > 0 ? d.right : d.left));
    else await fingers.lift(1);
    // Slower near a point, so that the turn toward it is tight enough.
    const cap = len(to) < 12 ? Math.min(speed, 3) : speed;
    if (v < cap && Math.abs(turn) < 1.2 || v < 1) await fingers.put(2, await at(middle(d.throttle)));
    else await fingers.lift(2);
    await pause(100);
  }
  await fingers.liftAll();
}

// Drives on the throttle pedal at `aim` (steering toward it on the buttons when `steer`) until
// the vehicle stands still against whatever stops it: where it stopped.
async function ram(page, fingers, mover, aim, { steer = true, seconds = 120 } = {}) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  for (;;) {
    assert.ok(Date.now() < end, `not stopped on the way to ${JSON.stringify(aim)}`);
    const [d, me] = await Promise.all([driving(page), where(page, mover)]);
    assert.ok(d?.shown && me?.live, "the driving controls went away");
    const at = (c) => toPage(page, c.x, c.y, d.width, d.height);
    const turn = wrap(Math.atan2(aim.x - me.x, aim.z - me.z) - Math.atan2(me.fx, me.fz));
    if (steer && Math.abs(turn) > 0.1) await fingers.put(1, await at(turn > 0 ? d.right : d.left));
    else await fingers.lift(1);
    await fingers.press(2, await at({ x: (d.throttle.x0 + d.throttle.x1) / 2, y: (d.throttle.y0 + d.throttle.y1) / 2 }));
    if (!last || len(sub(me, last.p)) > 0.15) last = { p: flat(me), t: d.time };
    else if (d.time - last.t > 1.5) break;
    await pause(100);
  }
  await fingers.liftAll();
  await pause(500);
  return (await driving(page)).vehicle;
}

const WALKER = "L3Oblects/L3Oblects3", STICK = "TpcControlls/Stick", BIKE = "BikeLevel1/Motorbike";
const FILLBAR = "L3Oblects/L3Oblects3/JobHud/parentfillbar/Fillbar";
const L1 = "Levels/Level1/", GATE = [L1 + "ShowroomFront/showroomgate1", L1 + "ShowroomFront/showroomgate2"];

// Every button and slider drawn now, as the game lays it out, in CSS pixels: those smaller
// than a fingertip (44 px) across in either direction.
async function smallTargets(page, screen) {
  const s = await state(page);
  const shown = new Set(s.objects.filter((o) => o.live).map((o) => o.path));
  const paths = [...Object.keys(s.buttons), ...Object.keys(s.sliders)].filter((p) => shown.has(p));
  assert.ok(paths.length > 0, `nothing to press on ${screen}`);
  const small = [];
  for (const path of paths) {
    const r = await rectOf(page, path);
    const w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (Math.min(w, h) < 44 - 0.01) small.push(`${screen}: ${path} ${w.toFixed(1)} x ${h.toFixed(1)}`);
  }
  return small;
}

// Three phones play side by side, each in its own browser context, to keep the suite short; more
// at once slow each page's frames on a shared machine.
describe("by touch alone on a phone", { concurrency: 3 }, () => {
  before(async () => {
    server = await serve(join(root, "build/web"), 0);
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

  test("every button and slider drawn at 640x360 is at least 44 CSS px across", { timeout: 300000 }, async () => {
    const { context, page, problems, fingers } = await phone("");
    const small = [];
    const menu = "Canvas/MainmenuPanel/";
    await waitFor(page, (s) => live(s, menu + "PlayButton"), "the main menu");
    small.push(...await smallTargets(page, "menu"));
    await tap(page, fingers, menu + "SettingButton");
    await waitFor(page, (s) => live(s, "Canvas/SettingPanel/MusicSlider"), "the settings");
    small.push(...await smallTargets(page, "settings"));
    await tap(page, fingers, "Canvas/SettingPanel/BackButton");
    await tap(page, fingers, menu + "ExitButton");
    await waitFor(page, (s) => live(s, "Canvas/ExitPanel/Dialog/NoButton"), "the quit question");
    small.push(...await smallTargets(page, "quit question"));
    await tap(page, fingers, "Canvas/ExitPanel/Dialog/NoButton");
    await tap(page, fingers, menu + "PlayButton");
    await waitFor(page, (s) => live(s, "Canvas/vehicleSelectionPanel/SelectButton"), "the showroom");
    small.push(...await smallTargets(page, "showroom"));
    await tap(page, fingers, "Canvas/vehicleSelectionPanel/SelectButton");
    await waitFor(page, (s) => live(s, "Canvas/ModePanel/Mode1Button"), "the modes");
    small.push(...await smallTargets(page, "modes"));
    await tap(page, fingers, "Canvas/ModePanel/Mode1Button");
    await waitFor(page, (s) => live(s, "Canvas/LevelPanel/unlockallButton"), "the level list");
    small.push(...await smallTargets(page, "level list"));
    await tap(page, fingers, "Canvas/LevelPanel/Levels/LevelButton1");
    await waitFor(page, (s) => live(s, "bikeControlsss"), "the riding screen", 120);
    small.push(...await smallTargets(page, "riding"));
    await context.close();

    const driven = await phone("&level=2");
    await waitFor(driven.page, (s) => live(s, "VehicleControls") && live(s, "VehicleCanvas/PauseButton"), "the driving screen", 120);
    small.push(...await smallTargets(driven.page, "driving"));
    await tap(driven.page, driven.fingers, "VehicleCanvas/PauseButton");
    await waitFor(driven.page, (s) => live(s, "VehicleCanvas/PausePanel"), "the pause panel");
    small.push(...await smallTargets(driven.page, "paused"));
    assert.deepEqual(small, []);
    assert.deepEqual([...problems, ...driven.problems], []);
    await driven.context.close();
  });

  // From a standstill in the open, at the wide phone size, in both control schemes.
  test("the brake pedal held at a standstill backs the tractor away, with buttons and with the wheel, at 844x390", { timeout: 300000 }, async () => {
    const { context, page, problems, fingers } = await phone("&level=2", PHONES.wide);
    let d;
    for (const end = Date.now() + 120000; !(d = await driving(page))?.shown || !d.vehicle;) {
      assert.ok(Date.now() < end, "the driving controls never came up in level 2");
      await pause(200);
    }
    const brake = await toPage(page, (d.brake.x0 + d.brake.x1) / 2, (d.brake.y0 + d.brake.y1) / 2, d.width, d.height);
    for (const scheme of ["buttons", "wheel"]) {
      await pause(1500);  // settled
      const from = (await driving(page)).vehicle;
      await fingers.press(2, brake);
      await gameSeconds(page, 3);
      const held = await driving(page);
      await fingers.liftAll();
      const back = -((held.vehicle.x - from.x) * Math.sin(from.heading) + (held.vehicle.z - from.z) * Math.cos(from.heading));
      trace(`${scheme}: backed ${back.toFixed(2)} m`);
      assert.ok(held.reversing, `${scheme}: the brake pedal does not say it reverses`);
      assert.ok(back > 1.5, `${scheme}: backed ${back.toFixed(2)} m with the brake pedal held`);
      if (scheme === "buttons") await tap(page, fingers, "VehicleCanvas/ControlButton");
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  // The showroom's walls, a solid building beside the road, stop a tractor driven into them; the
  // brake pedal held then backs it out, in both schemes. Level 2 starts on the road facing away:
  // the first run turns round on the buttons, the second drives straight back in.
  test("reverse by touch out of a wall: the tractor driven into the showroom's wall and backed out on the brake pedal, with buttons and with the wheel, at 640x360", { timeout: 300000 }, async () => {
    const { context, page, problems, fingers } = await phone("&level=2");
    const tractor = "Tractors/Tractor1", WALL = "Farm/Showroom/Walls";
    await waitFor(page, (s) => s.scene?.index === 2, "the gameplay scene", 60);
    // The house's 10 m deep, scaled by 1.2 for the showroom: the face toward the road.
    const wall = await where(page, WALL), face = wall.z + 6;
    let d;
    for (const end = Date.now() + 120000; !(d = await driving(page))?.shown || !d.vehicle;) {
      assert.ok(Date.now() < end, "the driving controls never came up in level 2");
      await pause(200);
    }
    assert.ok(d.vehicle.z > face + 15, `level 2 starts ${(d.vehicle.z - face).toFixed(1)} m from the wall`);
    const brake = await toPage(page, (d.brake.x0 + d.brake.x1) / 2, (d.brake.y0 + d.brake.y1) / 2, d.width, d.height);
    for (const scheme of ["buttons", "wheel"]) {
      const stopped = await ram(page, fingers, tractor, { x: wall.x, z: wall.z }, { steer: scheme === "buttons" });
      const gap = stopped.z - face;
      trace(`${scheme}: stopped ${gap.toFixed(2)} m from the wall, heading ${stopped.heading.toFixed(2)}`);
      // Stopped by the wall: the tractor's middle a few metres short of it, facing it.
      assert.ok(gap > 0 && gap < 5, `${scheme}: stopped ${gap.toFixed(2)} m from the wall`);
      assert.ok(Math.abs(wrap(stopped.heading - Math.PI)) < 0.8, `${scheme}: not facing the wall (${stopped.heading.toFixed(2)})`);
      await fingers.press(2, brake);
      await gameSeconds(page, 3);
      const held = await driving(page);
      await fingers.liftAll();
      const back = -((held.vehicle.x - stopped.x) * Math.sin(stopped.heading) + (held.vehicle.z - stopped.z) * Math.cos(stopped.heading));
      trace(`${scheme}: backed ${back.toFixed(2)} m`);
      assert.equal(held.scheme, scheme === "wheel" ? 2 : 0);
      assert.ok(held.reversing, `${scheme}: the brake pedal does not say it reverses`);
      assert.ok(back > 1.5 && held.vehicle.z - face > gap + 1.5, `${scheme}: backed ${back.toFixed(2)} m out from the wall`);
      await pause(1500);  // settled
      if (scheme === "buttons") await tap(page, fingers, "VehicleCanvas/ControlButton");
    }
    assert.deepEqual(problems, []);
    await context.close();
  });

  // Only straight ahead: the on-foot camera swings round behind a walker who turns, so a thumb
  // held to the side curves the walk back toward the camera within a second. At the wide size,
  // as the fresh-save play walks at the small one.
  test("level 1 by touch to the walk at 844x390: ridden to where the rider gets off, then the thumb walks away from the camera while a second finger pauses", { timeout: 600000 }, async () => {
    const { context, page, problems, fingers } = await phone("&level=1", PHONES.wide);
    await waitFor(page, (s) => s.scene?.index === 2, "the gameplay scene", 60);
    const gates = [L1 + "Gates/gate1", L1 + "Gates/gate2"];
    await drive(page, fingers, BIKE, [{ between: [L1 + "BikeGates/Gate", L1 + "BikeGates/Gate1"] }, { follow: L1 + "L1arrows" },
      { between: gates }, { between: gates, offset: [17, 0, 0] }],
      { speed: 6, seconds: 300, handedOver: async () => (await where(page, STICK))?.live });
    await waitFor(page, (s) => live(s, STICK) && !live(s, "TpcOverlays/TPCcanvasblackscreenoff") &&
      !live(s, "TpcOverlays/TPCcanvaswhitescreenON"), "the walking screen, its fades over", 60, { game: true });
    const ring = await rectOf(page, STICK), r = (ring.x1 - ring.x0) / 2;
    const walked = async (thumb, seconds) => {
      const [me, camera] = await Promise.all([where(page, WALKER), where(page, "TpcCanvas/TpcCamera")]);
      await fingers.press(3, { x: ring.cx + thumb.x * r * 0.9, y: ring.cy - thumb.y * r * 0.9 });
      await gameSeconds(page, seconds);
      const then = await where(page, WALKER);
      await fingers.lift(3);
      await pause(800);
      const a = Math.hypot(camera.fx, camera.fz), f = { x: camera.fx / a, z: camera.fz / a };
      const moved = sub(then, me);
      // Along the camera's view and to its right, in metres.
      return { ahead: moved.x * f.x + moved.z * f.z, right: moved.x * f.z - moved.z * f.x };
    };
    const up = await walked({ x: 0, y: 1 }, 1.5);
    assert.ok(up.ahead > 1.5 && Math.abs(up.right) < up.ahead / 2, `thumb up walked ${JSON.stringify(up)}`);
    await shot(page, "walking-stick");
    // Walking on with the thumb, and the pause button with another finger.
    await fingers.press(3, { x: ring.cx, y: ring.cy - r * 0.9 });
    await pause(800);
    const button = await rectOf(page, "TpcCanvas/PauseButton");
    await fingers.press(4, { x: button.cx, y: button.cy });
    await pause(150);
    await fingers.lift(4);
    await waitFor(page, (s) => live(s, "TpcCanvas/pausePanel"), "the pause panel, tapped while walking", 20);
    await pause(1000);
    const still = await where(page, WALKER);
    await pause(1000);
    assert.ok(len(sub(await where(page, WALKER), still)) < 0.3, "the walker walks on under the pause panel");
    await fingers.liftAll();
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("level 4 by touch: the trolley hitched and the goods dropped, then on foot the field sprayed and the finish", { timeout: 1200000 }, async () => {
    const { context, page, problems, fingers } = await phone("&level=4");
    const L4 = "Levels/Level4/", tractor = "Tractors/Tractor1";
    await waitFor(page, (s) => s.scene?.index === 2, "the gameplay scene", 60);
    // The station stays after the hitch, and a second touch would hitch again: the leg ends
    // when the way to the store shows.
    await drive(page, fingers, tractor, [{ follow: L4 + "L3arrows1" }, L4 + "Station"],
      { speed: 5, seconds: 400, handedOver: async () => (await where(page, L4 + "L3arrows2"))?.live });
    await waitFor(page, (s) => live(s, L4 + "L3arrows2") && live(s, "VehicleControls"), "the way to the store", 120, { game: true });
    await drive(page, fingers, tractor, [L4 + "StoreYard/StoreGate", { follow: L4 + "L3arrows2" }, L4 + "DropStoreThings/Pad"],
      { speed: 5, seconds: 400, handedOver: async () => (await where(page, STICK))?.live });
    // On foot from here.
    await waitFor(page, (s) => live(s, STICK), "the walking stick at the store", 120, { game: true });
    await walk(page, fingers, [L4 + "pickSprayMachine/Tank"],
      { seconds: 120, handedOver: async () => !(await where(page, L4 + "pickSprayMachine"))?.live });
    // The sprayer in hand at the field's edge; its bar shows once the walker is on the field.
    await waitFor(page, (s) => live(s, STICK) && !live(s, L4 + "pickSprayMachine"), "the stick with the sprayer", 60, { game: true });
    // Over the field's patches row by row, there and back, until the bar is full.
    const s = await state(page);
    const patches = s.objects.filter((o) => /^Levels\/Level4\/SprayField\/Patches\/land\d+$/.test(o.path))
      .map((o) => ({ x: o.position[0], z: o.position[2] }));
    const rows = [...new Set(patches.map((p) => p.z))].sort((a, b) => a - b);
    const lanes = rows.flatMap((z, i) => patches.filter((p) => p.z === z).sort((a, b) => (i % 2 ? b.x - a.x : a.x - b.x)));
    let checked = 0;
    const full = async () => {
      if (Date.now() - checked < 1500) return false;
      checked = Date.now();
      return (await state(page)).images[FILLBAR]?.fillAmount === 1;
    };
    await walk(page, fingers, lanes, { passing: 1.2, seconds: 400, handedOver: full });
    await waitFor(page, (st) => live(st, L4 + "Finishpoint"), "the finish after spraying", 60, { game: true });
    await walk(page, fingers, [L4 + "Finishpoint"], { seconds: 120, handedOver: async () => (await where(page, "OutcomeCanvas/CompletePanel"))?.live });
    await waitFor(page, (st) => live(st, "OutcomeCanvas/CompletePanel"), "level 4's complete panel", 60, { game: true });
    assert.deepEqual(problems, []);
    await context.close();
  });

  test("from a fresh save, level 1 by touch: the ride, the walk to the counter, the hand-over, the drive", { timeout: 900000 }, async () => {
    const { context, page, problems, fingers } = await phone("");
    await tap(page, fingers, "Canvas/MainmenuPanel/PlayButton");
    await tap(page, fingers, "Canvas/vehicleSelectionPanel/SelectButton");
    await tap(page, fingers, "Canvas/ModePanel/Mode1Button");
    await tap(page, fingers, "Canvas/LevelPanel/Levels/LevelButton1");
    await waitFor(page, (s) => s.scene.index === 2, "the gameplay scene", 60);
    await waitFor(page, () => true, "", 1);
    const gates = [L1 + "Gates/gate1", L1 + "Gates/gate2"];
    await drive(page, fingers, BIKE, [{ between: [L1 + "BikeGates/Gate", L1 + "BikeGates/Gate1"] }, { follow: L1 + "L1arrows" },
      { between: gates }, { between: gates, offset: [17, 0, 0] }],
      { speed: 6, seconds: 300, handedOver: async () => (await where(page, STICK))?.live });
    await waitFor(page, (s) => live(s, STICK) && live(s, "TpcArrows"), "the walking stick and its arrows", 60, { game: true });
    await walk(page, fingers, [{ follow: "TpcArrows" }, { between: GATE, offset: [0, 0, 3.5] }, { at: L1 + "ShowroomFront/Counter", offset: [0, 0, 1] }],
      { seconds: 300, picture: "on-foot-stick", handedOver: async () => (await where(page, "ShowroomCanvas/VehicleShowPanel/Drive"))?.live });
    await tap(page, fingers, "ShowroomCanvas/VehicleShowPanel/Drive", 60);
    await waitFor(page, (s) => live(s, STICK), "the walking stick after the presentation", 60, { game: true });
    await walk(page, fingers, [{ between: GATE, offset: [0, 0, 3.5] }, { at: "Tractors/Tractor1", offset: [0, 0, -3] }],
      { handedOver: async () => !(await where(page, STICK))?.live && (await where(page, "Levels/Level1/Tcam/Tcam0"))?.live });
    await drive(page, fingers, "Tractors/Tractor1", [{ follow: "L1arrows2" }, L1 + "Finish/Pad"],
      { speed: 5, seconds: 300, handedOver: async () => (await where(page, "OutcomeCanvas/CompletePanel"))?.live });
    await waitFor(page, (s) => live(s, "OutcomeCanvas/CompletePanel"), "level 1's complete panel", 90, { game: true });
    assert.deepEqual(problems, []);
    await context.close();
  });
});
