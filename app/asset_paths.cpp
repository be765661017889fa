/*
 * Chooses the assets folder and the default save file by trying candidates in order; an
 * environment variable that is set but empty counts as unset.
 */
#include "app/asset_paths.h"

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path assetFolder(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("QUILLMAZE_ASSETS"); env && *env) return env;
  std::error_code ec;
  // Linux's link to the running executable; if it cannot be read, the error code avoids an
  // exception and the built-in path is used.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Installed: PREFIX/bin/quillmaze reads PREFIX/share/quillmaze, wherever PREFIX is.
    auto installed = exe.parent_path().parent_path() / "share" / "quillmaze";
    if (std::filesystem::exists(installed / "scenes", ec)) return installed;
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::exists(beside / "scenes", ec)) return beside;
  }
  return QM_SOURCE_ASSETS;
}

// With only HOME=/home/me set, this gives /home/me/.local/share/quillmaze/quillmaze/progress.save.
// The path is only built here, not created.
std::filesystem::path defaultSavePath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    base = ".";
  return base / "quillmaze" / "quillmaze" / "progress.save";
}

}  // namespace app
