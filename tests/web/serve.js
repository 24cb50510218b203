// Serves the web build (and the made-up promotion feed of docs/promo under /promo/) on
// 127.0.0.1 only. Used by scripts/web to play the game and by the browser tests.
// A file with a compressed twin made by the build (tidyhouse.wasm.gz beside tidyhouse.wasm) goes
// to a browser that accepts gzip as that twin, with its own type and "Content-Encoding: gzip".
// Every answer carries an ETag, so the service worker's check for a new build costs a 304.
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

// The build's gzip twin of `file` when the browser accepts gzip and the twin is at least as new
// as the file (a stale twin of an older build is never sent); null otherwise.
function compressedTwin(file, stat, acceptEncoding) {
  if (!/(^|[\s,])gzip($|[\s,;])/.test(acceptEncoding || "")) {
    return null;
  }
  try {
    const twin = fs.statSync(file + ".gz");
    return twin.isFile() && twin.mtimeMs >= stat.mtimeMs ? {file: file + ".gz", size: twin.size}
                                                         : null;
  } catch (e) {
    return null;
  }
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
      const headers = {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        "Vary": "Accept-Encoding",
      };
      let sent = file;
      let size = stat.size;
      const packed = compressedTwin(file, stat, request.headers["accept-encoding"]);
      if (packed) {
        sent = packed.file;
        size = packed.size;
        headers["Content-Encoding"] = "gzip";
      }
      headers["ETag"] = `"${size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}` +
                        `${packed ? "-gz" : ""}"`;
      if (request.headers["if-none-match"] === headers["ETag"]) {
        response.writeHead(304, headers).end();
        return;
      }
      headers["Content-Length"] = size;
      response.writeHead(200, headers);
      if (method === "HEAD") {
        response.end();
        return;
      }
      fs.createReadStream(sent).pipe(response);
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
