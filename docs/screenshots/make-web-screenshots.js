// Makes docs/screenshots/web-phone-menu.png, web-phone-bathroom.png, web-phone-upright.png and
// web-tablet-bathroom.png: the web build in headless Chromium on a phone held sideways (844x390
// CSS pixels at 3x), the same phone held upright, and a tablet (1180x820 at 2x), each at its own
// device pixels, as the phone's and the tablet's screens show them.
//
//   scripts/web build && node docs/screenshots/make-web-screenshots.js
"use strict";

const path = require("path");
const {GamePage, SCREENS, shown} = require("../../tests/web/browser.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const OUT = __dirname;
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

(async () => {
  const game = await GamePage.open(SITE);
  try {
    await game.load(SCREENS.phone, {network: "offline"});
    await game.until((d) => shown(d, "/Privacy Notice/Box/Accept"), "the notice");
    await pause(1500);
    await game.tap("/Privacy Notice/Box/Accept");
    await game.until((d) => !shown(d, "/Privacy Notice"), "the notice to close");
    await pause(2500);
    await game.page.screenshot({path: path.join(OUT, "web-phone-menu.png")});

    await game.page.setViewport(SCREENS.phoneUpright);
    await pause(2200);
    await game.page.screenshot({path: path.join(OUT, "web-phone-upright.png")});

    for (const [name, screen] of [["web-phone-bathroom.png", SCREENS.phone],
                                  ["web-tablet-bathroom.png", SCREENS.tablet]]) {
      await game.load(screen, {network: "offline", scene: "3"});
      await game.until((d) => shown(d, "/Board Canvas/grid/Dustbin Button"), "the board");
      await pause(1500);
      await game.page.screenshot({path: path.join(OUT, name)});
    }
  } finally {
    await game.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
