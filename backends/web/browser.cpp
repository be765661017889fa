#include "backends/web/browser.h"

#include <emscripten.h>

namespace platform::web {
namespace {

// clang-format off
EM_JS(void, js_share_text, (const char* text), {
  const value = UTF8ToString(text);
  const copy = () => {
    if (navigator.clipboard) navigator.clipboard.writeText(value).catch((e) => console.warn('clipboard', e));
  };
  if (navigator.share) navigator.share({text: value}).catch(copy);
  else copy();
});

EM_JS(void, js_vibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

// The folder is read only once this tab holds the save (web/tab_lock.js), so that a second tab
// neither reads a save that the first is changing nor writes over it.
EM_JS(void, js_mount_save_folder, (const char* folder), {
  const path = UTF8ToString(folder);
  Module.quillmazeSaveReady = false;
  (Module.tabLock || Promise.resolve()).then(() => {
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, (err) => {
      if (err) console.warn('Saved progress could not be read from IndexedDB', err);
      Module.quillmazeSaveReady = true;
    });
  });
});

EM_JS(int, js_save_folder_ready, (), {
  return Module.quillmazeSaveReady ? 1 : 0;
});

// One write-through at a time: a save that comes while one runs is written by the next. The
// page hears of each save ("quillmaze-save" events: "saved" when the folder has changed,
// "writing" and "written" around a write-through), so that a test can tell what IndexedDB may
// hold when a tab dies.
EM_JS(void, js_persist_save_folder, (), {
  const tell = (phase) => window.dispatchEvent(new CustomEvent('quillmaze-save', {detail: phase}));
  tell('saved');
  if (Module.quillmazePersisting) { Module.quillmazePersistAgain = true; return; }
  Module.quillmazePersisting = true;
  const run = () => {
    tell('writing');
    FS.syncfs(false, (err) => {
      if (err) console.warn('Progress could not be written to IndexedDB', err);
      else tell('written');
      if (Module.quillmazePersistAgain) { Module.quillmazePersistAgain = false; run(); }
      else Module.quillmazePersisting = false;
    });
  };
  run();
});

// The motion sensor reports m/s^2 including gravity, with y up the screen; a phone on its back
// reads z = +9.8 there, where the engine expects -1 g.
EM_JS(int, js_motion, (float* out), {
  if (!Module.quillmazeMotionListening) {
    Module.quillmazeMotionListening = true;
    window.addEventListener('devicemotion', (e) => {
      const a = e.accelerationIncludingGravity;
      if (a && a.x !== null) Module.quillmazeMotion = [a.x, a.y, a.z];
    });
  }
  const m = Module.quillmazeMotion;
  if (!m) return 0;
  HEAPF32[(out >> 2) + 0] = -m[0] / 9.80665;
  HEAPF32[(out >> 2) + 1] = -m[1] / 9.80665;
  HEAPF32[(out >> 2) + 2] = -m[2] / 9.80665;
  return 1;
});
// clang-format on

}  // namespace

void shareText(const std::string& text) {
  js_share_text(text.c_str());
}

void vibrate(int milliseconds) {
  js_vibrate(milliseconds);
}

void mountSaveFolder() {
  js_mount_save_folder(kSaveFolder);
}

bool saveFolderReady() {
  return js_save_folder_ready() != 0;
}

void persistSaveFolder() {
  js_persist_save_folder();
}

std::optional<engine::Vec3> motion() {
  float v[3];
  if (!js_motion(v)) return std::nullopt;
  return engine::Vec3{v[0], v[1], v[2]};
}

}  // namespace platform::web
