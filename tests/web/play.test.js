// The web build in headless Chromium, played by touch as a child plays it: the menu with its
// privacy notice, the room selection, the bathroom's first task (the garbage into the dustbin)
// and the sound switch, which the browser's storage keeps across a reload. Then the page on an
// upright phone, the promotion feed and links, the install to the home screen and offline play.
//   node --test tests/web/     (scripts/web test builds the game first)
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {after, before, test} = require("node:test");
const {GamePage, SCREENS, objectAt, shown} = require("./browser.js");
const {BAR, distance, lookAt} = require("./pixels.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const MAIN_MENU = 0;
const ROOM_SELECTION = 1;
const LOADING = 2;
const BATHROOM = 3;

// Feeds that break the rules, served beside the game.
const FEEDS = fs.mkdtempSync(path.join(os.tmpdir(), "tidyhouse-feeds-"));
let game;

before(async () => {
  // Over the 256 KiB that a feed may have.
  fs.writeFileSync(path.join(FEEDS, "huge.json"), "[" + " ".repeat(300 * 1024) + "]");
  game = await GamePage.open(SITE, {"/feeds/": FEEDS});
});

after(async () => {
  await game.close();
  fs.rmSync(FEEDS, {recursive: true, force: true});
});

// A grown-up answers the gate that a link opened: the product of its two numbers on the keypad.
async function answerGate() {
  const gatePath = "/Grown-ups Gate";
  const dump = await game.until((d) => shown(d, gatePath + "/Panel"), "the grown-ups' gate");
  const fields = objectAt(dump, gatePath).behaviours[0].fields;
  for (const digit of String(fields.first * fields.second)) {
    await game.tap(gatePath + "/Panel/Box/Key " + digit);
  }
  await game.tap(gatePath + "/Panel/Box/Answer");
}

// Taps until the dump says the tap did its work (buttons ignore taps while they fade in).
async function tapUntil(objectPath, test, what) {
  const end = Date.now() + 15000;
  for (;;) {
    await game.tap(objectPath);
    const dump = await game.until(test, what, 1000).catch(() => null);
    if (dump) {
      return dump;
    }
    if (Date.now() > end) {
      throw new Error(`tapping ${objectPath} never led to ${what}`);
    }
  }
}

const storageWrites = () => game.page.evaluate(() => window.tidyhouse.storageWrites());

test("a first visit plays from the notice into the bathroom's first task", async () => {
  let dump = await game.load(SCREENS.phone);
  assert.equal(dump.scene, MAIN_MENU);
  dump = await game.until((d) => shown(d, "/Privacy Notice"), "the privacy notice");

  await tapUntil("/Privacy Notice/Box/Accept", (d) => !shown(d, "/Privacy Notice"),
                 "the notice to close");
  // A phone's browser lets a page sound from its first touch on (headless Chromium lets it at
  // once, so only the end of that is seen here).
  assert.equal(await game.audioState(), "running");
  await tapUntil("/Canvas/Play Button", (d) => d.scene === ROOM_SELECTION, "the room selection");
  await game.tap("/BathRoom/Icon");
  await tapUntil("/BathRoom/Play", (d) => d.scene === LOADING || d.scene === BATHROOM,
                 "the loading scene");
  dump = await game.until((d) => d.scene === BATHROOM, "the bathroom", 30000);
  // The music and the ads came along from the menu, once each.
  assert.equal(dump.objects.filter((o) => o.path === "/BgSoundController").length, 1);
  assert.equal(dump.objects.filter((o) => o.path === "/MobAdsNetwork").length, 1);

  // The first task of the board: every piece of garbage into the dustbin.
  const button = "/Board Canvas/grid/Dustbin Button";
  await game.until((d) => shown(d, button), "the board");
  await tapUntil(button, (d) => !shown(d, button), "the dustbin task to start");
  dump = await game.until((d) => shown(d, "/Tools/dustbin"), "the dustbin");
  const bin = objectAt(dump, "/Tools/dustbin").position;
  const garbage = dump.objects.filter((o) => o.activeInHierarchy &&
    o.behaviours.some((b) => b.type === "GarbageObjects")).map((o) => o.path);
  assert.equal(garbage.length, 5);
  // A piece lies still until the dustbin has glided in; a drag before that is tried again.
  for (const piece of garbage) {
    const end = Date.now() + 15000;
    while (shown(await game.dump(), piece)) {
      assert.ok(Date.now() < end, `${piece} never went into the dustbin`);
      await game.drag(piece, bin);
    }
  }
  dump = await game.until((d) => {
    const dustbin = objectAt(d, "/Tools/dustbin");
    return dustbin && dustbin.behaviours.find((b) => b.type === "Dustbin").fields.counter === 5;
  }, "five pieces in the dustbin");
  for (const piece of garbage) {
    assert.ok(!shown(dump, piece), `${piece} is still lying in the room`);
  }

  // The mop's task: a finger picks up the mop and rubs it to and fro over a stain until it is
  // clean, as a child does (the page's frames come in real time: the rubbing goes on until the
  // dump says the stain has gone).
  const mopButton = "/Board Canvas/grid/Mop Button";
  await game.until((d) => shown(d, mopButton), "the mop's button");
  await tapUntil(mopButton, (d) => !shown(d, mopButton), "the mop task to start");
  dump = await game.until((d) => shown(d, "/Tools/mop"), "the mop");
  const isStain = (o) => o.activeInHierarchy && o.behaviours.some((b) => b.type === "Mop_Child");
  const stain = dump.objects.find(isStain);
  assert.ok(stain, "no stain to mop");
  const clean = (d) => {
    const now = objectAt(d, stain.path);
    return !now || !now.activeInHierarchy || now.sprite.alpha <= 0.1;
  };
  const centre = await game.pagePoint(stain.position);
  const reach = (await game.pagePoint([stain.position[0] + 0.6, stain.position[1]])).x - centre.x;
  const held = (d) => {
    const mop = objectAt(d, "/Tools/mop");
    const home = mop.behaviours.find((b) => b.type === "Drag").fields.posmop;
    return Math.hypot(mop.position[0] - home[0], mop.position[1] - home[1]) > 1;
  };
  const rubEnd = Date.now() + 20000;
  // The mop lies still until it has glided in; a finger that found it still is tried again.
  for (let tries = 0; !clean(dump = await game.dump()); ++tries) {
    assert.ok(Date.now() < rubEnd, `${stain.path} is still dirty after ${tries} tries: ` +
              JSON.stringify(objectAt(dump, stain.path).sprite));
    const mop = await game.pointOf("/Tools/mop");
    await game.page.touchscreen.touchStart(mop.x, mop.y);
    await game.frames(2);
    for (let i = 1; i <= 20; ++i) {
      await game.page.touchscreen.touchMove(mop.x + (centre.x - mop.x) * i / 20,
                                            mop.y + (centre.y - mop.y) * i / 20);
      await game.frames(1);
    }
    for (let stroke = 0; stroke < 200 && held(dump = await game.dump()) && !clean(dump);
         ++stroke) {
      for (let i = 1; i <= 4; ++i) {
        const side = stroke % 2 ? 1 : -1;
        await game.page.touchscreen.touchMove(centre.x + side * reach * (i / 2 - 1), centre.y);
        await game.frames(1);
      }
    }
    await game.page.touchscreen.touchEnd();
    await game.frames(2);
  }

  // The sound switch of the room's settings, kept in the browser's storage.
  const written = await storageWrites();
  await tapUntil("/HUD/Settings", (d) => shown(d, "/HUD/SoundOn"), "the settings panel");
  const listenerVolume = () => game.page.evaluate(() => window.tidyhouse.listenerVolume());
  assert.equal(await listenerVolume(), 1);
  await tapUntil("/HUD/SoundOn", (d) => shown(d, "/HUD/SoundOff"), "the sound to go off");
  await game.until(() => true, "a frame");
  // The music and every effect follow the switch on the sound device.
  assert.equal(await listenerVolume(), 0);
  await game.until(() => true, "a frame");
  const end = Date.now() + 10000;
  while ((await storageWrites()) <= written) {
    assert.ok(Date.now() < end, "the settings never reached the browser's storage");
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
});

test("a reload remembers the notice and the sound switch", async () => {
  let dump = await game.load(SCREENS.phone);
  assert.equal(dump.scene, MAIN_MENU);
  dump = await game.until((d) => shown(d, "/Canvas/Play Button"), "the menu");
  assert.ok(!shown(dump, "/Privacy Notice"), "the notice shows again");
  dump = await tapUntil("/Canvas/Settings", (d) => shown(d, "/Canvas/SoundOff"),
                        "the settings panel");
  assert.ok(!shown(dump, "/Canvas/SoundOn"));
  // The music stays silent from the first frame of the visit.
  assert.equal(await game.page.evaluate(() => window.tidyhouse.listenerVolume()), 0);
});

test("the promotion feed and its icons come through the browser's fetch, within the limits",
     async () => {
  game.log = [];
  // The new tab itself would find no store here; the test sees what the page asked for.
  await game.page.evaluateOnNewDocument(() => {
    window.openedForTest = [];
    window.open = (...args) => {
      window.openedForTest.push(args);
      return null;
    };
  });
  await game.load(SCREENS.phone, {network: "wifi", feed: "/promo/feed.json"});
  await game.untilLogged((line) => line === "promotion feed: 5 entries read", "the feed");
  // The feed's own entry for the game and its inactive entry are left out: three icons.
  await game.untilLogged((line) => line === "fetched 2", "the third icon");
  assert.ok(!game.log.includes("fetched 3"));

  // An icon opens its game's store page in a new tab that gets no handle on the game.
  await tapUntil("/Canvas/More Games Button", (d) => shown(d, "/More Games/Panel"),
                 "the more-games panel");
  // It asks the grown-ups' gate first; the right answer opens the page.
  await tapUntil("/More Games/Panel/Box/Icon 1/Slot", (d) => shown(d, "/Grown-ups Gate/Panel"),
                 "the gate");
  assert.deepEqual(await game.page.evaluate(() => window.openedForTest), []);
  await answerGate();
  await game.until(() => true, "a frame");
  const opened = await game.page.evaluate(() => window.openedForTest);
  assert.deepEqual(opened, [["https://apps.store.example/store/apps/details?id=" +
                             "com.tidyhouse.bubblebath", "_blank", "noopener,noreferrer"]]);
  await game.tap("/More Games/Panel/Box/Close");
  await game.until((d) => !shown(d, "/More Games/Panel"), "the panel to close");
  await game.page.keyboard.press("Escape");
  await game.until((d) => shown(d, "/Canvas/Exit Panel"), "the exit panel");
  // A page has no app store to rate the game in: the exit panel offers no dead Rate button.
  const exitPanel = await game.until((d) => shown(d, "/Canvas/Exit Panel/Box"), "its box");
  assert.ok(!shown(exitPanel, "/Canvas/Exit Panel/Box/Rate"), "the page shows a Rate button");

  game.log = [];
  await game.load(SCREENS.phone, {network: "wifi", feed: "/feeds/huge.json"});
  await game.untilLogged((line) => line.includes("body larger than 262144 bytes"),
                         "the oversized feed to be refused");
  assert.ok(!game.log.some((line) => line.startsWith("promotion feed: status")));
});

test("the page fills a landscape screen at its pixel density and asks to turn an upright one",
     async () => {
  const turnPrompt = () => game.page.evaluate(() =>
    getComputedStyle(document.getElementById("turn")).display);
  await game.load(SCREENS.tablet);
  assert.equal(await turnPrompt(), "none");
  const canvas = await game.page.evaluate(() => {
    const c = document.getElementById("canvas");
    return {width: c.width, height: c.height};
  });
  assert.deepEqual(canvas, {width: 1180 * 2, height: 820 * 2});
  // The 16:9 picture sits in the middle of the taller screen: the camera's top edge (5 world
  // units up) lies below the screen's.
  const top = await game.pagePoint([0, 5]);
  const bottom = await game.pagePoint([0, -5]);
  assert.ok(Math.abs((bottom.y - top.y) - 1180 * 9 / 16) < 2, `${top.y}..${bottom.y}`);
  assert.ok(Math.abs(top.y - (820 - 1180 * 9 / 16) / 2) < 2);

  await game.page.setViewport(SCREENS.phoneUpright);
  assert.equal(await turnPrompt(), "flex");
});

// Taps the largest green disk the screen shows (the game's play and accept buttons) until the
// dump says the tap did its work; the button is found in a screenshot, never through the game's
// own idea of where it is (buttons fly in and ignore taps while they do: the screen is looked at
// again until one shows and answers).
async function tapSeenButton(screen, test, what) {
  const end = Date.now() + 15000;
  for (;;) {
    const seen = await lookAt(game.page, screen);
    if (!seen.buttons.length) {
      assert.ok(Date.now() < end, `no button to be seen while waiting for ${what}`);
      await new Promise((resolve) => setTimeout(resolve, 200));
      continue;
    }
    await game.tapAt(seen.buttons[0]);
    const dump = await game.until(test, what, 1500).catch(() => null);
    if (dump) {
      return seen;
    }
    assert.ok(Date.now() < end, `tapping the button seen at ${JSON.stringify(seen.buttons[0])} ` +
                                `never led to ${what}`);
  }
}

for (const screen of [SCREENS.phone, SCREENS.tablet, SCREENS.laptop]) {
  const size = `${screen.width}x${screen.height} CSS px at ${screen.deviceScaleFactor}x`;
  test(`at ${size} the picture fills its 16:9 box and drawn buttons answer a finger`,
       async () => {
    // On a network, without a feed: the page asks for nothing but its own files.
    game.requests = [];
    await game.load(screen, {network: "wifi"}, {fresh: true});
    await game.until((d) => shown(d, "/Privacy Notice/Box/Accept"), "the privacy notice");
    await tapSeenButton(screen, (d) => !shown(d, "/Privacy Notice"), "the notice to close");
    await game.until((d) => shown(d, "/Canvas/Play Button"), "the menu");

    // Every corner of the 16:9 box shows the game's picture, neither the bars nor the page.
    const seen = await lookAt(game.page, screen);
    assert.deepEqual([seen.width, seen.height], [screen.width * screen.deviceScaleFactor,
                                                 screen.height * screen.deviceScaleFactor]);
    for (const [i, colour] of seen.corners.entries()) {
      assert.ok(distance(colour, BAR) > 30 && distance(colour, [0, 0, 0]) > 30,
                `corner ${i} of the box ${JSON.stringify(seen.box)} shows ${colour}, not the scene`);
    }
    // Beside the box lie the bars, so the picture is exactly as large as its box.
    for (const colour of seen.outside) {
      assert.ok(distance(colour, BAR) < 10, `a bar shows ${colour}`);
    }
    await tapSeenButton(screen, (d) => d.scene === ROOM_SELECTION, "the room selection");
    const foreign = game.requests.filter((url) => !url.startsWith(game.url));
    assert.deepEqual(foreign, []);
    await game.closePage();
  });
}

test("without WebGL the page draws in software, says so once, and still fills its box",
     async () => {
  const plain = await GamePage.open(SITE, {}, ["--disable-3d-apis"]);
  try {
    await plain.load(SCREENS.phone);
    await plain.until((d) => shown(d, "/Privacy Notice/Box/Accept"), "the privacy notice");
    const said = plain.console.filter((line) => line.includes("drawing with the software renderer"));
    assert.equal(said.length, 1, plain.console.join("\n"));
    const seen = await lookAt(plain.page, SCREENS.phone);
    for (const [i, colour] of seen.corners.entries()) {
      assert.ok(distance(colour, BAR) > 30 && distance(colour, [0, 0, 0]) > 30,
                `corner ${i} shows ${colour}, not the scene`);
    }
  } finally {
    await plain.close();
  }
});

test("the page can be added to the home screen and plays without its server after a visit",
     async () => {
  await game.load(SCREENS.phone);
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  // The worker stores the page's files as it installs; a second load makes sure it controls.
  await game.load(SCREENS.phone);
  await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const devtools = await game.page.createCDPSession();
  const {installabilityErrors} = await devtools.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors, []);
  const manifest = JSON.parse((await devtools.send("Page.getAppManifest")).data);
  assert.equal(manifest.orientation, "landscape");
  game.server.closeAllConnections();
  await new Promise((resolve) => game.server.close(resolve));
  const dump = await game.load(SCREENS.phone);
  assert.equal(dump.scene, MAIN_MENU);
});
