// The page's service worker: it keeps the page, the program and its pictures
// of one build, so that the page starts without the network. make_site.py
// writes the build's name (a hash of its content) and its files in here, so
// that every new build is a new worker: the browser installs it at the next
// visit with the network, it keeps the new build's files and drops the old.
// The page itself is asked of the network first, so that a new build is
// taken at once on a visit with the network; the other files carry the
// build's name in their addresses and come from the kept copy.
'use strict';

var BUILD = '@BRELK_BUILD@';
var KEPT = 'brelk-' + BUILD;
var KEPT_PREFIX = 'brelk-';
var PAGE = 'index.html';
var FILES = @BRELK_FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(KEPT).then(function (kept) {
    return kept.addAll(FILES.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith(KEPT_PREFIX) && name !== KEPT;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

function keptPage() {
  return caches.open(KEPT).then(function (kept) {
    return kept.match(PAGE);
  }).then(function (page) {
    return page || Response.error();
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request, { cache: 'no-cache' }).catch(keptPage));
    return;
  }
  event.respondWith(caches.open(KEPT).then(function (kept) {
    return kept.match(request);
  }).then(function (found) {
    return found || fetch(request);
  }));
});
