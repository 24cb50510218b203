// Measures the web build in headless Chromium (SwiftShader: WebGL drawn by the CPU, no GPU):
// what a first visit downloads, the time from the start of the page's load to the menu's first
// frame, and the frame rate during a scripted play in the bathroom (a finger drags a loose thing
// in loops, then rubs it to and fro) on a phone of 844x390 CSS pixels at densities 1, 2 and 3,
// each without and with the CPU slowed down four times (Chromium's CPU throttling, as
// Lighthouse's mobile preset does).
//   scripts/web bench      (figures in docs/performance.md)
"use strict";

const fs = require("fs");
const path = require("path");
const {GamePage, SCREENS} = require("../../tests/web/browser.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const LOADS = 5;
const PLAY_MS = 6000;
const SLOWDOWNS = [1, 4];
const DENSITIES = [1, 2, 3];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
};
const ms = (value) => value.toFixed(1) + " ms";

// What the server sends for each file: its compressed twin where the build made one.
function downloads() {
  const rows = [];
  let raw = 0;
  let sent = 0;
  for (const file of ["index.html", "page.js", "tidyhouse.js", "tidyhouse.wasm", "tidyhouse.data",
                      "ComicNeue-Bold.woff2"]) {
    const size = fs.statSync(path.join(SITE, file)).size;
    const twin = path.join(SITE, file + ".gz");
    const served = fs.existsSync(twin) ? fs.statSync(twin).size : size;
    rows.push([file, size, served]);
    raw += size;
    sent += served;
  }
  rows.push(["all", raw, sent]);
  return rows;
}

async function slowDown(page, rate) {
  const devtools = await page.createCDPSession();
  await devtools.send("Emulation.setCPUThrottlingRate", {rate});
  return devtools;
}

// A first visit in a context of its own (nothing cached, no service worker yet), then a second
// one (the service worker and the sounds kept from the first): the time from the start of each
// navigation to the menu's first frame.
async function firstFrames(game, rate) {
  const context = await game.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(SCREENS.phone);
    await slowDown(page, rate);
    const visit = async () => {
      await page.goto(game.url + "?network=offline");
      await page.waitForFunction(() => window.tidyhouse &&
                                       window.tidyhouse.timing().firstFrame > 0,
                                 {timeout: 60000});
      return page.evaluate(() => window.tidyhouse.timing().firstFrame);
    };
    const first = await visit();
    // Whatever the first visit keeps is in the browser's storage once it has written it twice.
    await page.waitForFunction(() => window.tidyhouse.storageWrites() > 0, {timeout: 60000});
    await page.evaluate(() => navigator.serviceWorker.ready);
    return [first, await visit()];
  } finally {
    await context.close();
  }
}

// Frames a second while a finger plays for PLAY_MS: it holds a loose thing of the bathroom and
// drags it in loops over the floor, then rubs it to and fro, one move per animation frame.
async function playRate(game, density, rate) {
  const screen = {...SCREENS.phone, deviceScaleFactor: density};
  await game.load(screen, {network: "offline", scene: "3"});
  await game.until((d) => d.objects.some((o) => o.path === "/Board Canvas/grid/Dustbin Button" &&
                                                o.activeInHierarchy), "the bathroom's board");
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const devtools = await slowDown(game.page, rate);
  const start = await game.pagePoint([-2.2, -2.35]);
  const centre = await game.pagePoint([-2, -3.2]);
  const unit = (await game.pagePoint([-1, -3.2])).x - centre.x;
  const counting = game.page.evaluate((duration) => new Promise((resolve) => {
    const intervals = [];
    let last = performance.now();
    const end = last + duration;
    const step = (now) => {
      intervals.push(now - last);
      last = now;
      if (now < end) {
        requestAnimationFrame(step);
      } else {
        resolve(intervals);
      }
    };
    requestAnimationFrame(step);
  }), PLAY_MS);
  const began = Date.now();
  await game.page.touchscreen.touchStart(start.x, start.y);
  for (let i = 0; Date.now() - began < PLAY_MS; ++i) {
    const t = i / 30;
    const point = Date.now() - began < PLAY_MS / 2
        ? {x: centre.x + 2 * unit * Math.cos(t * 2 * Math.PI), y: centre.y + unit * Math.sin(t * 2 * Math.PI)}
        : {x: centre.x + (i % 2 ? 1 : -1) * unit, y: centre.y};
    await game.page.touchscreen.touchMove(point.x, point.y);
  }
  await game.page.touchscreen.touchEnd();
  const intervals = await counting;
  const work = await game.page.evaluate(() => window.tidyhouse.timing().frameMs.slice(-120));
  await devtools.send("Emulation.setCPUThrottlingRate", {rate: 1});
  const seconds = intervals.reduce((sum, value) => sum + value, 0) / 1000;
  return {fps: intervals.length / seconds, interval95: percentile(intervals, 0.95),
          work: median(work), rasterBytes: await game.page.evaluate(() =>
            window.tidyhouse.rasterBytes ? window.tidyhouse.rasterBytes() : 0)};
}

(async () => {
  const game = await GamePage.open(SITE);
  try {
    console.log("download (bytes, as the server sends them):");
    for (const [file, raw, sent] of downloads()) {
      console.log(`  ${file.padEnd(21)} ${String(raw).padStart(9)} raw ${String(sent).padStart(9)} sent`);
    }
    for (const rate of SLOWDOWNS) {
      const loads = [];
      for (let i = 0; i < LOADS; ++i) {
        loads.push(await firstFrames(game, rate));
      }
      for (const [i, visit] of ["first visit", "second visit"].entries()) {
        const times = loads.map((pair) => pair[i]);
        console.log(`load to the menu's first frame, CPU ${rate}x slower, ${visit}: median ` +
                    `${ms(median(times))} (${times.map((v) => v.toFixed(0)).join(", ")})`);
      }
    }
    console.log("frame rate during play, phone 844x390 CSS px:");
    for (const rate of SLOWDOWNS) {
      const rates = {};
      for (const density of DENSITIES) {
        const result = await playRate(game, density, rate);
        rates[density] = result.fps;
        console.log(`  density ${density}, CPU ${rate}x slower: ${result.fps.toFixed(1)} fps, ` +
                    `95th interval ${ms(result.interval95)}, game's work median ` +
                    `${ms(result.work)}, rasters ${(result.rasterBytes / (1 << 20)).toFixed(1)} MiB`);
      }
      console.log(`  density 3 against density 1, CPU ${rate}x slower: ` +
                  `${(100 * rates[3] / rates[1]).toFixed(0)} %`);
    }
  } finally {
    await game.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
