// Serves the web build (and the made-up promotion feed of docs/promo under /promo/) on
// 127.0.0.1 only. Used by scripts/web to play the game and by the browser tests.
//   node tests/web/serve.js SITE_DIR [PORT]     (PORT 0 picks a free one)
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

// Resolves a request path inside one of the roots; null for anything outside them.
function fileFor(roots, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split("?")[0]);
  } catch (e) {
    return null;
  }
  for (const [prefix, root] of roots) {
    if (!decoded.startsWith(prefix)) {
      continue;
    }
    let relative = decoded.slice(prefix.length);
    if (relative === "" || relative.endsWith("/")) {
      relative += "index.html";
    }
    const file = path.resolve(root, "." + path.sep + relative);
    if (file === root || file.startsWith(root + path.sep)) {
      return file;
    }
    return null;
  }
  return null;
}

// Starts the server; resolves with {server, url}. `more` adds folders: {"/prefix/": dir}.
function serve(siteDir, port = 0, more = {}) {
  const site = path.resolve(siteDir);
  const roots = [...Object.entries(more).map(([prefix, dir]) => [prefix, path.resolve(dir)]),
                 ["/promo/", path.resolve(__dirname, "../../docs/promo")], ["/", site]];
  const server = http.createServer((request, response) => {
    const file = fileFor(roots, request.url);
    const method = request.method;
    if (!file || (method !== "GET" && method !== "HEAD")) {
      response.writeHead(file ? 405 : 404).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Content-Length": stat.size,
        "Cache-Control": "no-cache",
      });
      if (method === "HEAD") {
        response.end();
        return;
      }
      fs.createReadStream(file).pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({server, url: `http://127.0.0.1:${server.address().port}/`});
    });
  });
}

module.exports = {serve};

if (require.main === module) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error("usage: node serve.js SITE_DIR [PORT]");
    process.exit(2);
  }
  serve(siteDir, Number(port || 8080)).then(({url}) => {
    console.log(`web: the game is at ${url}`);
  }).catch((error) => {
    console.error(`web: cannot serve: ${error.message}`);
    process.exit(1);
  });
}
