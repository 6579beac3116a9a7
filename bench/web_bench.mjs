// The browser build against the desktop build, in one run: node bench/web_bench.mjs (after
// tools/web and a release build; tools/bench runs it). Prints the page's size as a compressing
// server transfers it, the time to the first drawn frame, and frames per second in the menu
// and in level 3 at 1280 x 720, in headless Chromium and, for the desktop, under Xvfb.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { chromium } from "../web/test/node_modules/playwright-core/index.mjs";
import { serve } from "../web/serve.mjs";

const root = fileURLToPath(new URL("..", import.meta.url));
const web = join(root, "build/web");
const desktop = join(root, "build/release/src/app/fieldwork");
const seconds = 5;

function transferred() {
  let bytes = 0;
  for (const f of readdirSync(web)) bytes += gzipSync(readFileSync(join(web, f)), { level: 9 }).length;
  return bytes;
}

async function browserFigures() {
  const server = await serve(web, 0);
  const base = `http://127.0.0.1:${server.address().port}/?sound=0&fullscreen=0&noads`;
  const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
  const out = {};
  for (const [name, query] of [["menu", ""], ["level 3", "&level=3"]]) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    let firstFrame = null;
    page.on("console", async (m) => {
      if (firstFrame === null && /first frame drawn/.test(m.text()))
        firstFrame = await page.evaluate(() => performance.now());
    });
    await page.goto(base + query);
    await page.waitForFunction(() => typeof Module === "object" && Module.fieldworkReady);
    while (firstFrame === null) await page.waitForTimeout(50);
    await page.waitForTimeout(2000);  // past the splash's start and the first loads
    const frame = () => page.evaluate(() => JSON.parse(Module.ccall("fieldwork_state", "string", [], [])).frame);
    const f0 = await frame(), t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const fps = ((await frame()) - f0) / ((Date.now() - t0) / 1000);
    out[name] = { firstFrame: firstFrame / 1000, fps };
    await context.close();
  }
  await browser.close();
  server.close();
  return out;
}

// Frames per second of the desktop window: N frames' wall time less a one-frame run's.
function desktopFps(args) {
  const data = mkdtempSync(join(tmpdir(), "fieldwork-bench-"));
  const run = (frames) => {
    const start = process.hrtime.bigint();
    const r = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", desktop, "--data-dir", data,
                                     "--no-ads", "--frames", String(frames), ...args]);
    if (r.status !== 0) throw new Error(`${desktop} failed: ${r.stderr}`);
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const frames = 60 * seconds;
  const fps = frames / (run(frames + 120) - run(120));
  rmSync(data, { recursive: true, force: true });
  return fps;
}

const size = transferred();
const browser = await browserFigures();
const desk = { menu: desktopFps([]), "level 3": desktopFps(["--level", "3"]) };
console.log(`page transferred (gzip -9): ${(size / 1e6).toFixed(2)} MB (target at most 8 MB)`);
console.log(`first frame drawn: ${browser.menu.firstFrame.toFixed(2)} s after navigation (target 3 s)`);
for (const name of ["menu", "level 3"]) {
  const b = browser[name].fps, d = desk[name];
  console.log(`${name.padEnd(8)} browser ${b.toFixed(1)} fps, desktop ${d.toFixed(1)} fps: ` +
              `${(b / d).toFixed(2)}x (target at least 0.7x)`);
}
