// Measures the web build in headless Chromium (SwiftShader, no GPU): the time from the start of
// the page's load to the menu's first frame, the steady frame time in the menu and in the
// bathroom, and what a first visit downloads (raw and gzip).
//   scripts/web bench      (figures in docs/performance.md)
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {GamePage, SCREENS} = require("../../tests/web/browser.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const LOADS = 5;
const STEADY_MS = 5000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};
const ms = (value) => value.toFixed(1) + " ms";

function downloads() {
  const rows = [];
  let raw = 0;
  let packed = 0;
  for (const file of ["tidyhouse.wasm", "tidyhouse.js", "tidyhouse.data", "index.html",
                      "page.js", "ComicNeue-Bold.woff2"]) {
    const bytes = fs.readFileSync(path.join(SITE, file));
    const gzip = zlib.gzipSync(bytes, {level: 9}).length;
    rows.push([file, bytes.length, gzip]);
    raw += bytes.length;
    packed += gzip;
  }
  rows.push(["all", raw, packed]);
  return rows;
}

// Every load in a context of its own: nothing cached, no service worker yet.
async function firstFrame(game) {
  const context = await game.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(SCREENS.tablet);
  await page.goto(game.url + "?network=offline");
  await page.waitForFunction(() => window.tidyhouse && window.tidyhouse.timing().firstFrame > 0,
                             {timeout: 30000});
  const result = await page.evaluate(() => window.tidyhouse.timing().firstFrame);
  await context.close();
  return result;
}

// The cost of the game's own work in each frame (events, step, sound, drawing) and the time
// between frames, over STEADY_MS once the scene has settled.
async function steady(game, scene, screen) {
  await game.load(screen, {network: "offline", scene: String(scene)});
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const intervals = await game.page.evaluate((duration) => new Promise((resolve) => {
    const seen = [];
    let last = performance.now();
    const end = last + duration;
    const step = (now) => {
      seen.push(now - last);
      last = now;
      if (now < end) {
        requestAnimationFrame(step);
      } else {
        resolve(seen);
      }
    };
    requestAnimationFrame(step);
  }), STEADY_MS);
  const work = await game.page.evaluate(() => window.tidyhouse.timing().frameMs.slice(-240));
  return {work, intervals};
}

(async () => {
  const game = await GamePage.open(SITE);
  try {
    console.log("download (bytes):");
    for (const [file, raw, gzip] of downloads()) {
      console.log(`  ${file.padEnd(21)} ${String(raw).padStart(9)} raw ${String(gzip).padStart(9)} gzip`);
    }
    const loads = [];
    for (let i = 0; i < LOADS; ++i) {
      loads.push(await firstFrame(game));
    }
    console.log(`page load to the menu's first frame: median ${ms(median(loads))} ` +
                `(${loads.map((v) => v.toFixed(0)).join(", ")})`);
    // The canvas of a tablet at its density, then a phone's at one pixel to the CSS pixel: the
    // browser's software rasteriser here pays for every pixel that a device's GPU draws for free.
    const phoneAtOne = {...SCREENS.phone, deviceScaleFactor: 1};
    for (const [name, scene, screen] of [["menu, tablet 2360x1640", 0, SCREENS.tablet],
                                         ["bathroom, tablet 2360x1640", 3, SCREENS.tablet],
                                         ["bathroom, phone 844x390", 3, phoneAtOne]]) {
      const {work, intervals} = await steady(game, scene, screen);
      console.log(`${name}: frame work median ${ms(median(work))}, 95th ` +
                  `${ms(percentile(work, 0.95))}; frame interval median ${ms(median(intervals))}, ` +
                  `95th ${ms(percentile(intervals, 0.95))}`);
    }
  } finally {
    await game.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
