// A phone player's first visit to the page, measured in Debian's headless Chromium: the bytes it
// downloads (on the wire, and decoded), file by file, and the time from the start of the visit
// to the game's first drawn frame, on an emulated link of 10 Mbit/s with 40 ms round trips and
// a CPU slowed 4 times; then the same for a second visit, which the service worker serves.
// Goals: at most 3.5 MB on the wire, 5 MB decoded, and 4 s to the first frame.
//   node bench/web_first_visit.mjs [BUILD_WEB_DIR]   (after scripts/web.sh --build and npm ci in
//                                                    tests/web)
import fs from 'node:fs';
import path from 'node:path';
import os from 'node:os';
import { Checks, needBuildAndBrowser, openPhone, repo, serve, served } from '../tests/web/page_harness.mjs';

const webDir = path.resolve(process.argv[2] || path.join(repo, 'build/web'));
const chromium = await needBuildAndBrowser(webDir);
const link = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 };

// The time of the first WebGL draw call, and of the frame that shows it.
const markFirstDraw = () => {
  window.firstDraw = new Promise((ok) => {
    for (const proto of [window.WebGLRenderingContext, window.WebGL2RenderingContext].map((c) => c && c.prototype)) {
      if (!proto) continue;
      for (const fn of ['drawArrays', 'drawElements']) {
        const draw = proto[fn];
        proto[fn] = function (...args) {
          requestAnimationFrame(() => ok(performance.now()));
          return draw.apply(this, args);
        };
      }
    }
  });
};

await new Checks('bench web').run(async (checks) => {
  const log = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'qm-bench-')), 'served.log');
  checks.cleanups.push(async () => fs.rmSync(path.dirname(log), { recursive: true, force: true }));
  const url = await serve(checks, webDir, log);
  const context = await openPhone(checks, chromium);
  await context.addInitScript(markFirstDraw);
  const page = context.pages()[0] || await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: false });
  await cdp.send('Network.emulateNetworkConditions', link);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });

  const files = new Map();
  cdp.on('Network.responseReceived', (e) => {
    files.set(e.requestId, { url: e.response.url, encoding: e.response.headers['Content-Encoding'] ||
                             e.response.headers['content-encoding'] || '', wire: 0, decoded: 0,
                             fromWorker: e.response.fromServiceWorker });
  });
  cdp.on('Network.dataReceived', (e) => { const f = files.get(e.requestId); if (f) f.decoded += e.dataLength; });
  cdp.on('Network.loadingFinished', (e) => { const f = files.get(e.requestId); if (f) f.wire = e.encodedDataLength; });

  const visit = async (label) => {
    files.clear();
    await page.goto(url);
    const firstFrame = await page.evaluate(() => window.firstDraw);
    const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
    let wire = 0, decoded = 0;
    console.log(`${label}:`);
    for (const f of files.values()) {
      if (f.fromWorker) continue;
      wire += f.wire;
      decoded += f.decoded;
      if (f.wire > 20000 || f.decoded > 20000)
        console.log(`  ${new URL(f.url).pathname.padEnd(18)} ${mb(f.wire)} on the wire (${f.encoding || 'plain'}), ${mb(f.decoded)} decoded`);
    }
    console.log(`  from the network before the first frame: ${mb(wire)} on the wire (goal 3.5 MB), ${mb(decoded)} decoded (goal 5 MB)`);
    console.log(`  first drawn frame after ${(firstFrame / 1000).toFixed(2)} s (goal 4 s)`);
    return { wire, decoded, firstFrame };
  };

  const first = await visit('first visit, 10 Mbit/s, 40 ms round trips, CPU 4x slower');
  await page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 60000 });
  const answers = served(log);
  console.log(`  the whole first visit, the service worker's copy included: ${answers.length} answers, ` +
              `${(answers.reduce((sum, a) => sum + a.bytes, 0) / 1e6).toFixed(2)} MB of bodies sent ` +
              `(${answers.filter((a) => a.status === 304).length} of them 304s)`);
  await visit('second visit (from the service worker)');
  checks.ok('the first visit drew a frame', first.firstFrame > 0);
});
