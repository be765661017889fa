// Keeps the page's files for play without a network. Each build's files live in a cache of
// their own, named for the build (tools/web/pack_page.py writes the list and their SHA-256 in
// place of the marker below, so every build changes this script and the browser installs it).
// An install keeps a file only when its bytes are those of this build: a server caught between
// two builds fails the install, and the build before goes on serving, whole.
const BUILD = /*@BUILD@*/ null;
const PREFIX = 'quillmaze-';
const CACHE = PREFIX + BUILD.id;

const hex = async (bytes) =>
  [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
    .map((b) => b.toString(16).padStart(2, '0')).join('');

async function fetchChecked(name, file) {
  // Revalidated against the server: the page's own download of the same file a moment ago
  // answers with a few bytes instead of the file again.
  const res = await fetch(new Request(name, { cache: 'no-cache' }));
  if (!res.ok) throw new Error(`${name}: ${res.status} ${res.statusText}`);
  const bytes = await res.arrayBuffer();
  if ((await hex(bytes)) !== file.sha256)
    throw new Error(`${name} on the server is not the one of build ${BUILD.id}`);
  // Stored decoded, with only its type: the server's Content-Encoding no longer applies.
  return new Response(bytes, { headers: { 'Content-Type': file.type } });
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    try {
      const files = await Promise.all(Object.entries(BUILD.files)
        .map(async ([name, file]) => [name, await fetchChecked(name, file)]));
      const cache = await caches.open(CACHE);
      await Promise.all(files.map(([name, res]) => cache.put(name, res)));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

// The page asks for the new build only before it starts the game (web/loader.js), so a running
// game never sees its files change under it.
self.addEventListener('message', (event) => {
  if (event.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  let name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (name === '' && event.request.mode === 'navigate') name = 'index.html';
  if (!(name in BUILD.files)) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(event.request)));
});
