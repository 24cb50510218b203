// Makes docs/screenshots/web-phone-menu.png, web-phone-upright.png and web-tablet-bathroom.png:
// the web build in headless Chromium on a phone held sideways, the same phone held upright, and
// a tablet in the bathroom.
//
//   scripts/web build && node docs/screenshots/make-web-screenshots.js
"use strict";

const path = require("path");
const {GamePage, SCREENS, shown} = require("../../tests/web/browser.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const OUT = __dirname;
// Pictures at two device pixels to the CSS pixel keep the files small and still sharp.
const phone = {...SCREENS.phone, deviceScaleFactor: 2};
const upright = {...SCREENS.phoneUpright, deviceScaleFactor: 2};
const tablet = {...SCREENS.tablet, deviceScaleFactor: 1};

(async () => {
  const game = await GamePage.open(SITE);
  try {
    await game.load(phone, {network: "offline"});
    await game.until((d) => shown(d, "/Privacy Notice"), "the notice");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await game.page.screenshot({path: path.join(OUT, "web-phone-menu.png")});

    await game.page.setViewport(upright);
    await new Promise((resolve) => setTimeout(resolve, 2200));
    await game.page.screenshot({path: path.join(OUT, "web-phone-upright.png")});

    await game.load(tablet, {network: "offline", scene: "3"});
    await game.until((d) => shown(d, "/Board Canvas/grid/Dustbin Button"), "the board");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    await game.page.screenshot({path: path.join(OUT, "web-tablet-bathroom.png")});
  } finally {
    await game.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
