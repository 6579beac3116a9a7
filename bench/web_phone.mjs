// The browser build as a phone on a slow mobile link meets it: node bench/web_phone.mjs (after
// tools/web; tools/bench runs it). Prints the bytes the server sent on a first visit (against
// the files' compressed size), the time to the first drawn frame at 1.6 Mbit/s and 150 ms, and
// the main thread's time per animation frame in the menu and in level 3.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "../web/test/node_modules/playwright-core/index.mjs";
import { serve } from "../web/serve.mjs";
import { slowLink } from "../web/test/slow_link.mjs";

const root = fileURLToPath(new URL("..", import.meta.url));
// FIELDWORK_WEB_BUILD measures another build (an older one, for a before and after).
const web = process.env.FIELDWORK_WEB_BUILD || join(root, "build/web");

const compressed = readdirSync(web).reduce((n, f) => n + gzipSync(readFileSync(join(web, f))).length, 0);

// Every animation frame's callbacks timed, so the figure is the main thread's own work.
function timeFrames() {
  const times = [];
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    cb(t);
    times.push(performance.now() - t0);
  });
  window.fieldworkFrameTimes = times;
}

async function firstVisit(browser, server, query) {
  let sent = 0;
  server.on("connection", (socket) => socket.on("close", () => { sent += socket.bytesWritten; }));
  const proxy = await slowLink(server.address().port, 1.6e6, 150);
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const page = await context.newPage();
  const start = Date.now();
  let firstFrame = null;
  page.on("console", (m) => { if (firstFrame === null && /first frame drawn/.test(m.text())) firstFrame = Date.now(); });
  await page.goto(`http://127.0.0.1:${proxy.address().port}/${query}`);
  while (firstFrame === null) await page.waitForTimeout(100);
  // The service worker's own fetches, if any, run on after the first frame.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(30000);
  await context.close();
  proxy.close();
  await new Promise((ok) => setTimeout(ok, 500));
  return { sent, seconds: (firstFrame - start) / 1000 };
}

async function frameTimes(browser, base, query) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  await context.addInitScript(timeFrames);
  const page = await context.newPage();
  await page.goto(base + query);
  await page.waitForFunction(() => typeof Module === "object" && Module.fieldworkReady, null, { timeout: 60000 });
  await page.waitForTimeout(8000);  // past the splash and the level's first loads
  await page.evaluate(() => { window.fieldworkFrameTimes.length = 0; });
  await page.waitForTimeout(5000);
  const t = (await page.evaluate(() => window.fieldworkFrameTimes)).sort((a, b) => a - b);
  await context.close();
  return { median: t[t.length >> 1], frames: t.length, fps: t.length / 5 };
}

const server = await serve(web, 0);
const query = "?sound=0&fullscreen=0&noads";
const base = `http://127.0.0.1:${server.address().port}/${query}`;
const browser = await chromium.launch({
  executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run"],
});
const visit = await firstVisit(browser, server, query);
console.log(`first visit: ${(visit.sent / 1e6).toFixed(2)} MB sent, files ${(compressed / 1e6).toFixed(2)} MB ` +
            `gzipped (${(visit.sent / compressed).toFixed(2)}x); first frame after ${visit.seconds.toFixed(1)} s ` +
            "at 1.6 Mbit/s, 150 ms");
for (const [name, query] of [["menu", ""], ["level 3", "&level=3"]]) {
  const f = await frameTimes(browser, base, query);
  console.log(`${name.padEnd(8)} main thread ${f.median.toFixed(1)} ms per frame (median of ${f.frames}), ` +
              `${f.fps.toFixed(1)} frames per second`);
}
await browser.close();
server.close();
