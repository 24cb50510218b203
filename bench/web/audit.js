// Audits the web build with Lighthouse (npm lighthouse 12.2.3, its default mobile preset: a
// mid-range phone's screen, simulated slow 4G and a CPU four times slower) against the page
// served on 127.0.0.1 by tests/web/serve.js, with Debian's Chromium, and prints the scores of
// performance, accessibility, best practices and SEO with the load figures behind them. Lighthouse
// varies from run to run, so it runs RUNS times and the median run (by performance) is printed.
//   scripts/web audit      (figures in docs/performance.md)
"use strict";

const {execFile} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {serve} = require("../../tests/web/serve.js");
const {findChromium} = require("../../tests/web/browser.js");

const SITE = process.env.TIDYHOUSE_WEB_SITE || path.resolve(__dirname, "../../build/web/site");
const LIGHTHOUSE = path.join(process.env.TIDYHOUSE_WEB_AUDIT_MODULES ||
  path.resolve(__dirname, "../../build/web-audit/node_modules"), "lighthouse/cli/index.js");
const RUNS = 3;
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];
const FIGURES = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                 "speed-index", "interactive", "total-byte-weight"];

// Lighthouse runs as a program of its own; the server lives in this process, so it must not be
// waited for synchronously.
function audit(url, folder, run) {
  const report = path.join(folder, `report-${run}.json`);
  const chromeFlags = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                       "--mute-audio", "--no-first-run", "--disable-background-networking"];
  if (process.getuid && process.getuid() === 0) {
    chromeFlags.push("--no-sandbox");
  }
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [LIGHTHOUSE, url, "--quiet", "--output=json",
      `--output-path=${report}`, `--only-categories=${CATEGORIES.join(",")}`,
      `--chrome-flags=${chromeFlags.join(" ")}`],
    {env: {...process.env, CHROME_PATH: findChromium()}}, (error, stdout, stderr) => {
      if (error) {
        reject(new Error(`lighthouse failed: ${error.message}\n${stderr}`));
        return;
      }
      resolve(JSON.parse(fs.readFileSync(report, "utf8")));
    });
  });
}

(async () => {
  const {server, url} = await serve(SITE, 0);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tidyhouse-audit-"));
  try {
    const reports = [];
    for (let run = 0; run < RUNS; ++run) {
      reports.push(await audit(url, folder, run));
    }
    reports.sort((a, b) => a.categories.performance.score - b.categories.performance.score);
    const report = reports[Math.floor(reports.length / 2)];
    console.log(`Lighthouse ${report.lighthouseVersion}, ${report.configSettings.formFactor} ` +
                `preset, median of ${RUNS} runs (performance: ` +
                `${reports.map((r) => Math.round(100 * r.categories.performance.score)).join(", ")})`);
    for (const category of CATEGORIES) {
      console.log(`  ${report.categories[category].title.padEnd(16)} ` +
                  `${Math.round(100 * report.categories[category].score)}`);
    }
    for (const figure of FIGURES) {
      const found = report.audits[figure];
      console.log(`  ${found.title.padEnd(26)} ${found.displayValue}`);
    }
    for (const category of CATEGORIES) {
      for (const ref of report.categories[category].auditRefs) {
        const found = report.audits[ref.id];
        if (ref.weight > 0 && found.score !== null && found.score < 0.9) {
          console.log(`  below 90 in ${category}: ${found.title} (${found.displayValue || found.score})`);
        }
      }
    }
  } finally {
    server.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
