// The page's service worker: keeps the page's files, so that the page opens
// and runs without the network once it has been visited. Each file is asked
// of the network first (the page as served now, when there is a network)
// and kept; without the network, the file as last kept is given.
"use strict";

const cacheName = "quendrilvasteum-page";
// The page's files, as the build names them.
const pageFiles = [@QV_PAGE_FILE_LIST@];

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetch(request).then((response) => {
        if (response.ok) {
            const copy = response.clone();
            event.waitUntil(caches.open(cacheName).then((cache) => cache.put(request, copy)));
        }
        return response;
    }).catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
