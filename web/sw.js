// The game's offline copy. Every file of one build is cached under that build's version;
// a new build installs its own cache and, once active, deletes the older ones.
"use strict";
const VERSION = "@VERSION@";
const CACHE = "latte-line-" + VERSION;
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith("latte-line-") && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// Cache first, then the network; the page's own address is served from the cache as "./".
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: false }).then((hit) => {
        if (hit) return hit;
        const url = new URL(request.url);
        if (request.mode === "navigate") {
          return cache.match("./").then((page) => page || fetch(request));
        }
        return cache.match(url.pathname.replace(/^.*\//, "./") + url.search).then((again) => again || fetch(request));
      })));
});
