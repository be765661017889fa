#pragma once

#include <filesystem>
#include <string>

namespace app {

// The assets folder: the one given, else $QUILLMAZE_ASSETS, else the installed layout's
// (share/quillmaze beside the executable's bin/), else assets/ next to the executable, else the
// source tree's (a build run in place).
std::filesystem::path assetFolder(const std::string& given);

// Where saved progress lives by default: $XDG_DATA_HOME/quillmaze (or ~/.local/share/quillmaze),
// the folder SDL_GetPrefPath names for this game on Linux.
std::filesystem::path defaultSavePath();

}  // namespace app
