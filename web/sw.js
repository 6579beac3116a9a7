// Keeps the game's files so that it starts without a network after the first visit. It keeps
// what the page fetches through it, as it passes, rather than fetching its own copies: the page
// waits for the worker before its downloads, so every file crosses the network once. The cache
// is named after the build, so a new build replaces the old one.
const CACHE = "fieldwork-@VERSION@";
// The page itself came before the worker; these few small files are asked for again at
// install, where the browser's own cache answers them.
const SHELL = ["./", "manifest.webmanifest", "icon-192.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

async function keep(request, response) {
  if (response.ok && response.type === "basic") {
    const c = await caches.open(CACHE);
    await c.put(request, response);
  }
}

// The page from the network when there is one (so a new build shows at once), else the kept
// one; everything else from the cache, kept on its first fetch. The page ignores its parameters
// (?level=3 is the same page).
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).then((response) => {
      event.waitUntil(keep(new Request("./"), response.clone()));
      return response;
    }).catch(() => caches.match("./")));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
    event.waitUntil(keep(request, response.clone()));
    return response;
  })));
});
