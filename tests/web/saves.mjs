// The page's saved progress as IndexedDB holds it, read and written from a page of the same
// origin that is not the game (so it never holds the tab lock): the database Emscripten's IDBFS
// keeps for the folder /save, one record a file, keyed by its path.
const kFile = '/save/progress.save';

// A page of the game's origin that is not the game, to look into its storage from.
export async function blankPage(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'blank');
  return page;
}

// Reads the save file's text, or null when there is none, from a blank page.
export function savedText(page) {
  return page.evaluate((file) => new Promise((done, failed) => {
    const open = indexedDB.open('/save');
    open.onerror = () => failed(open.error);
    open.onupgradeneeded = () => open.transaction.abort();  // no database yet
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return done(null);
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
      get.onsuccess = () => {
        db.close();
        done(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => failed(get.error);
    };
  }).catch((e) => (e && e.name === 'AbortError' ? null : Promise.reject(e))), kFile);
}

// The stored values of a save file's text.
export function savedValues(text) {
  return JSON.parse(text.slice(text.indexOf('\n') + 1));
}

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return (~c >>> 0).toString(16).padStart(8, '0');
}

// Writes a save of these stored values, as the game writes one, where the game will find it
// (IDBFS's database layout: version 21, a store FILE_DATA indexed by timestamp). No tab of the
// game may be open.
export async function seedSave(context, url, values) {
  const sorted = Object.fromEntries(Object.entries(values).sort(([a], [b]) => (a < b ? -1 : 1)));
  const payload = new TextEncoder().encode(JSON.stringify(sorted, null, 1) + '\n');
  const text = `QMSAVE 1 ${payload.length} ${crc32(payload)}\n` + new TextDecoder().decode(payload);
  const page = await blankPage(context, url);
  try {
    await page.evaluate(({ file, text }) => new Promise((done, failed) => {
      const open = indexedDB.open('/save', 21);
      open.onupgradeneeded = () => {
        const store = open.result.createObjectStore('FILE_DATA');
        store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      open.onerror = () => failed(open.error);
      open.onsuccess = () => {
        const t = open.result.transaction('FILE_DATA', 'readwrite');
        t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new TextEncoder().encode(text) }, file);
        t.oncomplete = () => {
          open.result.close();
          done();
        };
        t.onerror = () => failed(t.error);
      };
    }), { file: kFile, text });
  } finally {
    await page.close();
  }
}

// A save that has every level up to `level` open, `level` the one to play, as a player who won
// the ones before has it.
export const progressAt = (level) => ({ firstTime: 1, highestLevel: level, keygiven: 1, level, tipsLeft: 2, tipsleft: 3 });
