// Loads the game with a bar that shows how far it has got, says in words what went wrong when
// it cannot load, keeps the page's files for offline play (sw.js), and takes a new build only
// before the game starts, never under a running one.
(() => {
  'use strict';
  // The files' decoded sizes, written in at build time by tools/web/pack_page.py: the server
  // may send them compressed, so its Content-Length says nothing about the bytes to come.
  const SIZES = /*@SIZES@*/ {};
  const status = document.getElementById('status');

  const style = document.createElement('style');
  style.textContent = `
    #status .qm-load { width: min(70vw, 320px); text-align: center; pointer-events: auto; }
    #status .qm-track { height: 14px; border-radius: 7px; background: #2b2d4222; overflow: hidden; }
    #status .qm-fill { height: 100%; width: 0; border-radius: 7px; background: #118ab2; transition: width 0.15s; }
    #status .qm-text { margin-top: 12px; font: bold 18px sans-serif; color: #2b2d42; }
    #status .qm-error { font: 17px/1.4 sans-serif; color: #2b2d42; }
    #status button { margin-top: 16px; padding: 12px 28px; border: 0; border-radius: 24px;
                     background: #06d6a0; color: #fff; font: bold 18px sans-serif; }`;
  document.head.appendChild(style);
  status.textContent = '';
  const box = document.createElement('div');
  box.className = 'qm-load';
  box.innerHTML = '<div class="qm-track"><div class="qm-fill"></div></div><div class="qm-text">Loading… 0 %</div>';
  status.appendChild(box);
  const fill = box.querySelector('.qm-fill');
  const text = box.querySelector('.qm-text');
  let failed = false;
  window.quillmaze = window.quillmaze || {};

  function show(percent, words) {
    if (failed) return;
    fill.style.width = `${percent}%`;
    text.textContent = words || `Loading… ${percent} %`;
  }

  function fail(words) {
    if (failed) return;
    failed = true;
    box.innerHTML = '<div class="qm-error"></div><button type="button">Try again</button>';
    box.querySelector('.qm-error').textContent = words;
    box.querySelector('button').addEventListener('click', () => location.reload());
    window.quillmaze.loadError = words;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run the game: it has no WebAssembly. A current Chrome, Firefox or Safari can.');
    return;
  }

  // Counts every file's bytes into one bar as they arrive.
  const loaded = {};
  const total = Object.values(SIZES).reduce((a, b) => a + b, 0) || 1;
  const progress = () => {
    const sum = Object.values(loaded).reduce((a, b) => a + b, 0);
    show(Math.min(100, Math.floor((100 * sum) / total)));
  };
  const networkFailed = (name) => new Error(navigator.onLine === false
    ? 'The game could not load: this device is offline. Connect it and try again.'
    : `The game could not load ${name}: the network failed. Try again.`);
  async function download(name) {
    let res;
    try {
      res = await fetch(name);
    } catch {
      throw networkFailed(name);
    }
    if (res.status === 404) throw new Error(`The game could not load: ${name} is missing on the server (404).`);
    if (!res.ok) throw new Error(`The game could not load ${name}: the server answered ${res.status}. Try again later.`);
    const parts = [];
    loaded[name] = 0;
    const reader = res.body.getReader();
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        loaded[name] += value.length;
        progress();
      }
    } catch {
      throw networkFailed(name);  // the connection broke off half-way
    }
    return new Blob(parts).arrayBuffer();
  }

  // A newer build on the server is switched to before the game starts: the page reloads into
  // it, so no file of the old build is mixed with the new. Whether there is one is told by the
  // build id in the server's sw.js against the cache this page came from (one small request,
  // while the game's files come from that cache); the browser's own check comes only after
  // the page has loaded.
  async function switchedToUpdate() {
    const sw = navigator.serviceWorker;
    if (!sw || !sw.controller) return false;
    const reg = await sw.getRegistration();
    if (!reg) return false;
    if (!reg.waiting && !reg.installing) {
      const [kept, script] = await Promise.all([
        caches.keys(), fetch('sw.js', { cache: 'no-store' }).then((r) => (r.ok ? r.text() : ''), () => '')]);
      const id = /"id": *"([0-9a-f]+)"/.exec(script);
      if (!id || kept.includes(`quillmaze-${id[1]}`)) return false;
      show(100, 'Updating the game…');
      await reg.update().catch(() => {});
    }
    const worker = reg.waiting || reg.installing;
    if (!worker) return false;
    show(100, 'Updating the game…');
    const installed = await new Promise((ok) => {
      const check = () => {
        if (worker.state === 'installed' || worker.state === 'activated') ok(true);
        else if (worker.state === 'redundant') ok(false);
      };
      worker.addEventListener('statechange', check);
      check();
    });
    if (!installed) return false;  // the old build goes on, whole
    sw.addEventListener('controllerchange', () => location.reload());
    worker.postMessage('activate');
    return true;
  }

  function registerWorker() {
    if (!navigator.serviceWorker || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' })
      .catch((e) => console.warn(`offline play unavailable: ${e.message}`));
  }

  // The browser may clear a site's storage, progress and all, when space runs short or the
  // site goes unvisited; a site that asked to keep it is spared. Asked once, when there is
  // first something worth keeping.
  function askToKeepSaves() {
    const sync = FS.syncfs;
    let asked = false;
    FS.syncfs = function (populate, callback) {
      if (populate !== true && !asked) {
        asked = true;
        if (navigator.storage && navigator.storage.persist) {
          navigator.storage.persist().then((kept) => { window.quillmaze.savesKept = kept; },
                                           () => {});
        }
      }
      return sync.apply(this, arguments);
    };
  }

  const M = window.Module;
  M.setStatus = (words) => { if (words) show(100, 'Starting…'); };
  M.monitorRunDependencies = (left) => { if (left === 0) show(100, 'Starting…'); };
  M.onAbort = (what) => fail(`The game stopped while starting (${what}). Try again.`);
  (M.preRun = [].concat(M.preRun || [])).push(askToKeepSaves);

  const wasm = download('quillmaze.wasm');
  const data = download('quillmaze.data');
  const update = switchedToUpdate().catch(() => false);
  M.instantiateWasm = (imports, done) => {
    wasm.then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then((r) => done(r.instance, r.module))
      .catch((e) => fail(e.message.startsWith('The game') ? e.message
                                                           : `The game could not start: ${e.message}`));
    return {};
  };
  Promise.all([data, update]).then(([bytes, switching]) => {
    if (switching) return;
    M.getPreloadedPackage = (name) => (name.endsWith('quillmaze.data') ? bytes : null);
    const script = document.createElement('script');
    script.src = 'quillmaze.js';
    script.onerror = () => fail('The game could not load: quillmaze.js is missing on the server.');
    document.body.appendChild(script);
    registerWorker();
    const more = document.createElement('script');
    more.src = 'fullscreen.js';
    document.body.appendChild(more);
  }, (e) => fail(e.message));
})();
