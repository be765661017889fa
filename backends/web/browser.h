#pragma once
// What the browser does differently from a desktop, behind plain functions: the share sheet
// (the Web Share API, else the clipboard), vibration, the save folder kept in IndexedDB, and
// the device's motion sensor. Only the browser build compiles this.

#include <optional>
#include <string>

#include "engine/math.h"

namespace platform::web {

// Offers the text to the browser's share sheet where there is one, else puts it on the
// clipboard. Never blocks; the browser answers later, and a refusal is only logged there.
void shareText(const std::string& text);

// A short buzz where the browser can (phones); nothing elsewhere.
void vibrate(int milliseconds);

// The folder whose files live in the page's IndexedDB. Mounting it starts reading it back from
// IndexedDB; `ready` becomes true once that is done.
inline constexpr const char* kSaveFolder = "/save";
void mountSaveFolder();
bool saveFolderReady();
// Writes the folder's changed files through to IndexedDB, in the background.
void persistSaveFolder();

// The latest reading of the motion sensor in units of standard gravity, pointing as the engine
// expects (a phone lying on its back reads about (0, 0, -1)); nullopt before the first reading
// or where there is no sensor.
std::optional<engine::Vec3> motion();

}  // namespace platform::web
