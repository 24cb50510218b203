// Keeps the game playable offline after the first visit: every file of the page is stored at
// install, and a request is answered from the network while there is one (so a new version
// arrives at once), else from the store.
"use strict";

const STORE = "tidyhouse-v2";
const PAGE = ["./", "index.html", "page.js", "tidyhouse.js", "tidyhouse.wasm", "tidyhouse.data",
              "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
              "icon-maskable-512.png", "ComicNeue-Bold.woff2"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(PAGE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== STORE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  // Only the page's own files; the promotion feed and its icons go to the network as they are.
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(fetch(request).then((response) => {
    if (response.ok && PAGE.some((file) => new URL(file, self.registration.scope).href === request.url.split("?")[0])) {
      const copy = response.clone();
      caches.open(STORE).then((store) => store.put(request.url.split("?")[0], copy));
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((stored) => stored || Response.error())));
});
