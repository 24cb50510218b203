// Judges the page by its pixels, as a person looking at the screen would: where the game's
// 16:9 picture lies on the screen, what its corners show, and where a drawn button is. A
// screenshot (PNG at the device's pixels) is decoded by the browser's own image decoder.
"use strict";

// The colour of the bars around the picture (the renderer's kBarColour).
const BAR = [0x4a, 0x3b, 0x35];

// The box the 16:9 picture must fill on a screen of width x height CSS pixels, in CSS pixels.
function pictureBox(width, height) {
  const boxWidth = Math.min(width, height * 16 / 9);
  const boxHeight = boxWidth * 9 / 16;
  return {x: (width - boxWidth) / 2, y: (height - boxHeight) / 2, width: boxWidth,
          height: boxHeight};
}

// Runs in the page: decodes the PNG (base64) and answers
//   corners: the colour just inside each corner of `box` (device pixels), in the order
//            top-left, top-right, bottom-left, bottom-right;
//   outside: the colour of each bar beside the box (left and right, or top and bottom), when
//            the box leaves room for them;
//   buttons: the round green shapes of the picture (the game's play, accept and next buttons
//            are green disks), largest first, as centres and sizes in CSS pixels.
async function analyse(png, box, ratio) {
  const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
  const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}));
  const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
  const context = canvas.getContext("2d");
  context.drawImage(bitmap, 0, 0);
  const {data, width, height} = context.getImageData(0, 0, bitmap.width, bitmap.height);
  const at = (x, y) => {
    const i = (Math.min(height - 1, Math.max(0, Math.round(y))) * width +
               Math.min(width - 1, Math.max(0, Math.round(x)))) * 4;
    return [data[i], data[i + 1], data[i + 2]];
  };
  const inset = 2 * ratio;
  const left = box.x * ratio;
  const top = box.y * ratio;
  const right = (box.x + box.width) * ratio - 1;
  const bottom = (box.y + box.height) * ratio - 1;
  const corners = [at(left + inset, top + inset), at(right - inset, top + inset),
                   at(left + inset, bottom - inset), at(right - inset, bottom - inset)];
  const outside = [];
  if (left >= 3 * ratio) {
    outside.push(at(left - inset, height / 2), at(right + inset, height / 2));
  }
  if (top >= 3 * ratio) {
    outside.push(at(width / 2, top - inset), at(width / 2, bottom + inset));
  }

  // Green shapes, found on a grid of one sample per CSS pixel and grouped by 4-connectivity.
  const step = ratio;
  const columns = Math.floor(width / step);
  const rows = Math.floor(height / step);
  const green = new Uint8Array(columns * rows);
  for (let row = 0; row < rows; ++row) {
    for (let column = 0; column < columns; ++column) {
      const [r, g, b] = at(column * step, row * step);
      green[row * columns + column] = g > r + 35 && g > b + 30 ? 1 : 0;
    }
  }
  const label = new Int32Array(columns * rows);
  const buttons = [];
  const stack = new Int32Array(columns * rows);
  let next = 0;
  for (let start = 0; start < green.length; ++start) {
    if (!green[start] || label[start]) {
      continue;
    }
    label[start] = ++next;
    let size = 0;
    let minX = columns;
    let maxX = 0;
    let minY = rows;
    let maxY = 0;
    let sumX = 0;
    let sumY = 0;
    let depth = 0;
    stack[depth++] = start;
    while (depth) {
      const cell = stack[--depth];
      const x = cell % columns;
      const y = (cell - x) / columns;
      ++size;
      sumX += x;
      sumY += y;
      minX = Math.min(minX, x);
      maxX = Math.max(maxX, x);
      minY = Math.min(minY, y);
      maxY = Math.max(maxY, y);
      for (const n of [x > 0 ? cell - 1 : -1, x < columns - 1 ? cell + 1 : -1,
                       y > 0 ? cell - columns : -1, y < rows - 1 ? cell + columns : -1]) {
        if (n >= 0 && green[n] && !label[n]) {
          label[n] = next;
          stack[depth++] = n;
        }
      }
    }
    const across = maxX - minX + 1;
    const down = maxY - minY + 1;
    // A disk fills about 79 % of its bounding square; what is drawn on it (a triangle, a tick)
    // takes some of that away. Hills and floors are far wider than high.
    const round = across >= 20 && down >= 20 && across / down > 0.8 && across / down < 1.25 &&
                  size / (across * down) > 0.45;
    if (round) {
      buttons.push({x: (minX + across / 2) * step / ratio, y: (minY + down / 2) * step / ratio,
                    width: across * step / ratio, height: down * step / ratio,
                    centroid: {x: sumX / size * step / ratio, y: sumY / size * step / ratio}});
    }
  }
  buttons.sort((a, b) => b.width * b.height - a.width * a.height);
  return {corners, outside, buttons, width, height};
}

// The analysis of the page's screen as it is now; `screen` is the viewport it was loaded with.
async function lookAt(page, screen) {
  const png = await page.screenshot({encoding: "base64"});
  const box = pictureBox(screen.width, screen.height);
  return {box, ...(await page.evaluate(analyse, png, box, screen.deviceScaleFactor))};
}

// How far apart two colours are (0 to 441).
function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

module.exports = {BAR, distance, lookAt, pictureBox};
