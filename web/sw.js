// Keeps the game's files so that it starts without a network after the first visit. The cache
// is named after the build, so a new build replaces the old one.
const CACHE = "fieldwork-@VERSION@";
const FILES = ["./", "index.html", "fieldwork.js", "fieldwork.wasm", "fieldwork.data",
               "manifest.webmanifest", "icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The page itself ignores its parameters (?level=3 is the same page).
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
