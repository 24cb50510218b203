// Opens the web build in headless Chromium for the browser tests and the benchmark: the page
// served on 127.0.0.1, a fresh profile, a touch screen, and helpers that touch scene objects
// through the page's state hook (window.tidyhouse).
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const {serve} = require("./serve.js");

const puppeteer = require(path.join(process.env.TIDYHOUSE_WEB_NODE_MODULES ||
  path.resolve(__dirname, "../../build/web-node/node_modules"), "puppeteer-core"));

// Chromium from $TIDYHOUSE_CHROMIUM, else the first of its names on PATH.
function findChromium() {
  if (process.env.TIDYHOUSE_CHROMIUM) {
    return process.env.TIDYHOUSE_CHROMIUM;
  }
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) {
        return file;
      }
    }
  }
  throw new Error("no Chromium found on PATH; set TIDYHOUSE_CHROMIUM");
}

// A phone held sideways, a tablet and a laptop's touch screen, in CSS pixels.
const SCREENS = {
  phone: {width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true},
  phoneUpright: {width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true},
  tablet: {width: 1180, height: 820, deviceScaleFactor: 2, hasTouch: true, isMobile: true},
  laptop: {width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true, isMobile: false},
};

class GamePage {
  // Starts the server and the browser; `profile` keeps the browser's storage between pages.
  // `moreArgs` go to Chromium as they are ("--disable-3d-apis": a browser without WebGL).
  static async open(siteDir, moreFolders = {}, moreArgs = []) {
    const {server, url} = await serve(siteDir, 0, moreFolders);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tidyhouse-chromium-"));
    const args = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
      "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--mute-audio", ...moreArgs];
    // Chromium refuses to start as root with its sandbox; users of the game are never root.
    if (process.getuid && process.getuid() === 0) {
      args.push("--no-sandbox");
    }
    const browser = await puppeteer.launch({executablePath: findChromium(), args,
      userDataDir: profile});
    return new GamePage(server, url, browser, profile);
  }

  constructor(server, url, browser, profile) {
    this.server = server;
    this.url = url;
    this.browser = browser;
    this.profile = profile;
    this.page = null;
    this.context = null;  // the page's browser context when it is not the profile's own
    this.errors = [];
    this.log = [];  // every line the state hook reported, in order
    this.console = [];  // every line the page wrote to its console
    this.requests = [];  // the address of every request the page made
  }

  async close() {
    await this.browser.close();
    this.server.close();
    fs.rmSync(this.profile, {recursive: true, force: true});
  }

  // Loads the game with the page's choices ({network: "offline", ads: "fill"}) on a screen.
  // `fresh`: in a page of its own that shares nothing with earlier ones (a first visit).
  async load(screen = SCREENS.phone, choices = {network: "offline"}, {fresh = false} = {}) {
    if (fresh) {
      await this.closePage();
      this.context = await this.browser.createBrowserContext();
    }
    if (!this.page) {
      this.page = await (this.context || this.browser).newPage();
      this.page.on("pageerror", (error) => this.errors.push(error.message));
      this.page.on("request", (request) => this.requests.push(request.url()));
      this.page.on("console", (message) => {
        this.console.push(message.text());
        if (/^error: /.test(message.text())) {
          this.errors.push(message.text());
        }
      });
    }
    await this.page.setViewport(screen);
    await this.page.goto(this.url + "?" + new URLSearchParams(choices), {waitUntil: "load"});
    return this.until((dump) => dump, "the first frame", 30000);
  }

  // Closes the page; the next load opens one in the profile's own context again.
  async closePage() {
    if (this.page) {
      await this.page.close();
      this.page = null;
    }
    if (this.context) {
      await this.context.close();
      this.context = null;
    }
  }

  // Touches the page at a point of CSS pixels, as a finger does.
  async tapAt(point) {
    await this.page.touchscreen.touchStart(point.x, point.y);
    await this.frames(2);
    await this.page.touchscreen.touchEnd();
    await this.frames(2);
  }

  async dump() {
    const dump = await this.page.evaluate(() => window.tidyhouse && window.tidyhouse.started &&
      Module._tidyhouse_dump ? window.tidyhouse.dump() : null);
    if (dump) {
      this.log.push(...dump.log);
    }
    return dump;
  }

  // Waits until the game has logged a line that `test` accepts.
  async untilLogged(test, what, timeoutMs = 20000) {
    return this.until(() => this.log.some(test), what, timeoutMs);
  }

  // The state of the page's sound: "running" once the browser lets it play.
  audioState() {
    return this.page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ?
      Module.SDL2.audioContext.state : "none");
  }

  // Polls the dump until `test` holds; returns that dump. Frames come in real time here, so
  // every wait is for a state, never for a number of seconds.
  async until(test, what, timeoutMs = 20000) {
    const end = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      last = await this.dump().catch(() => null);
      if (last && test(last)) {
        return last;
      }
      if (this.errors.length) {
        throw new Error(`the page failed while waiting for ${what}: ${this.errors.join("; ")}`);
      }
      if (Date.now() > end) {
        throw new Error(`timed out waiting for ${what}; last scene ${last && last.scene}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // The page point of a world point.
  async pagePoint(world) {
    return this.page.evaluate((x, y) => window.tidyhouse.worldToPage(x, y), world[0], world[1]);
  }

  // Where a finger touches the object at `objectPath`: the middle of its collider, else its
  // position.
  async pointOf(objectPath) {
    const object = objectAt(await this.dump(), objectPath);
    if (!object) {
      throw new Error(`no object at ${objectPath}`);
    }
    const bounds = object.collider && object.collider.bounds;
    const world = bounds ? [(bounds[0] + bounds[2]) / 2, (bounds[1] + bounds[3]) / 2]
                         : object.position;
    return this.pagePoint(world);
  }

  async tap(objectPath) {
    await this.tapAt(await this.pointOf(objectPath));
  }

  // One finger from the object to a world point, a move every frame.
  async drag(objectPath, toWorld, moves = 20) {
    const from = await this.pointOf(objectPath);
    const to = await this.pagePoint(toWorld);
    await this.page.touchscreen.touchStart(from.x, from.y);
    await this.frames(2);
    for (let i = 1; i <= moves; ++i) {
      await this.page.touchscreen.touchMove(from.x + (to.x - from.x) * i / moves,
                                            from.y + (to.y - from.y) * i / moves);
      await this.frames(1);
    }
    await this.page.touchscreen.touchEnd();
    await this.frames(2);
  }

  // Waits for `count` animation frames of the page.
  frames(count) {
    return this.page.evaluate((n) => new Promise((resolve) => {
      const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), count);
  }
}

function objectAt(dump, objectPath) {
  return dump.objects.find((object) => object.path === objectPath) || null;
}

function shown(dump, objectPath) {
  const object = objectAt(dump, objectPath);
  return Boolean(object && object.activeInHierarchy);
}

module.exports = {GamePage, SCREENS, findChromium, objectAt, shown};
