// Headless Chromium for the browser tests: found on PATH (or where FIELDWORK_CHROMIUM says),
// with home, settings, cache and runtime folders of its own, so that its profile, crash reports
// and sound client's files go when the tests end.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { homedir, tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";

export function chromiumPath() {
  if (process.env.FIELDWORK_CHROMIUM) return process.env.FIELDWORK_CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"])
    .toString().trim();
}

// The browser and a close() that also removes its folders.
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), "fieldwork-web-"));
  const own = Object.fromEntries(["home", "config", "cache", "data", "state", "runtime"].map((d) => {
    mkdirSync(join(profile, d), { mode: 0o700 });
    return [d, join(profile, d)];
  }));
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    env: { ...process.env, HOME: own.home, XDG_CONFIG_HOME: own.config, XDG_CACHE_HOME: own.cache,
           XDG_DATA_HOME: own.data, XDG_STATE_HOME: own.state, XDG_RUNTIME_DIR: own.runtime },
    // Software WebGL, and none of the background traffic a closed network refuses.
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"],
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// What Chromium and its sound client would leave behind: their folders in HOME and in the
// temporary folder.
export function leftoverPlaces() {
  const config = join(homedir(), ".config");
  const inConfig = existsSync(config) ? readdirSync(config).map((n) => join(config, n)) : [];
  const inTmp = readdirSync(tmpdir()).filter((n) => /^(pulse-|\.org\.chromium|playwright)/.test(n));
  return [...readdirSync(homedir()).map((n) => join(homedir(), n)), ...inConfig,
          ...inTmp.map((n) => join(tmpdir(), n))].sort();
}
