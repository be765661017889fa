#include "backends/sdl/pulse_reach.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#endif

namespace platform::sdl {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The entries of a folder, none where it cannot be read; never throws, as this runs on the
// sound thread.
std::vector<fs::path> entriesOf(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    found.push_back(it->path());
  return found;
}

bool present(const fs::path& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0;
}

std::string homeFolder() {
  if (const char* h = std::getenv("HOME")) return h;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "";
  return "";
}

// libpulse's configuration folder: $XDG_CONFIG_HOME/pulse, else ~/.config/pulse.
fs::path configFolder(const std::string& home) {
  std::string xdg = env("XDG_CONFIG_HOME");
  if (!xdg.empty()) return fs::path(xdg) / "pulse";
  return fs::path(home) / ".config" / "pulse";
}

// Every client.conf libpulse may read, with the snippets of their .d folders: where one names a
// server, asks for TCP or for the display's host, names a daemon or includes another file, what
// it means is left to libpulse.
bool configsMayNameAServer(const std::string& home) {
  std::vector<fs::path> files;
  if (std::string named = env("PULSE_CLIENTCONFIG"); !named.empty()) files.push_back(named);
  files.push_back(configFolder(home) / "client.conf");
  files.push_back(fs::path(home) / ".pulse" / "client.conf");
  files.push_back("/etc/pulse/client.conf");
  std::vector<fs::path> all;
  for (const auto& f : files) {
    all.push_back(f);
    for (const auto& e : entriesOf(f.string() + ".d"))
      if (e.extension() == ".conf") all.push_back(e);
  }
  for (const auto& f : all) {
    std::ifstream in(f);
    for (std::string line; std::getline(in, line);) {
      std::size_t start = line.find_first_not_of(" \t");
      if (start == std::string::npos || line[start] == ';' || line[start] == '#') continue;
      std::string key = line.substr(start, line.find_first_of(" \t=", start) - start);
      for (const char* k : {"default-server", "auto-connect-localhost", "auto-connect-display",
                            "daemon-binary", ".include"})
        if (key == k) return true;
    }
  }
  return false;
}

// The PULSE_SERVER property libpulse reads from the X display's root window, asked through xcb
// as libpulse asks (a connection of its own, safe beside SDL's on another thread). Where the
// atom was never made, no window holds the property. True wherever it cannot tell.
bool displayMayNameAServer() {
  if (env("DISPLAY").empty()) return false;
  void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!xcb) return false;  // nor can libpulse read the display
  // The functions are looked up, as SDL looks up its own: only their types come from xcb.h.
  using Connect = decltype(&xcb_connect);
  using HasError = decltype(&xcb_connection_has_error);
  using Intern = decltype(&xcb_intern_atom);
  using InternReply = decltype(&xcb_intern_atom_reply);
  using Disconnect = decltype(&xcb_disconnect);
  auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
  auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
  auto intern = reinterpret_cast<Intern>(dlsym(xcb, "xcb_intern_atom"));
  auto internReply = reinterpret_cast<InternReply>(dlsym(xcb, "xcb_intern_atom_reply"));
  auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
  bool may = true;
  if (connect && hasError && intern && internReply && disconnect) {
    if (xcb_connection_t* c = connect(nullptr, nullptr)) {
      if (!hasError(c)) {
        static constexpr char kName[] = "PULSE_SERVER";
        // Only if it exists (1): asking never makes the atom.
        if (xcb_intern_atom_reply_t* r =
                internReply(c, intern(c, 1, sizeof kName - 1, kName), nullptr)) {
          may = r->atom != 0;
          std::free(r);
        }
      } else {
        may = false;  // libpulse cannot reach the display either
      }
      disconnect(c);
    }
  }
  dlclose(xcb);
  return may;
}

// The sockets libpulse tries when no server is named, the user's first, then the system's.
bool aDefaultSocketExists(const std::string& home) {
  if (const char* runtime = std::getenv("PULSE_RUNTIME_PATH"))
    return present(fs::path(runtime) / "native") || present("/var/run/pulse/native") ||
           present("/run/pulse/native");
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR")) {
    if (present(std::string(xdg) + "/pulse/native")) return true;
  } else {
    // Without XDG_RUNTIME_DIR, libpulse keeps <machine id>-runtime folders in its configuration
    // folders (links into /tmp); any of them may be the one.
    for (const fs::path& folder : {configFolder(home), fs::path(home) / ".pulse"}) {
      for (const auto& e : entriesOf(folder)) {
        const std::string name = e.filename().string();
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "-runtime") == 0 &&
            present(e / "native"))
          return true;
      }
    }
  }
  return present("/var/run/pulse/native") || present("/run/pulse/native");
}

// libpulse spawns its daemon where it finds none running, unless run as root.
bool aDaemonMayBeSpawned() {
  return getuid() != 0 && access("/usr/bin/pulseaudio", X_OK) == 0;
}

}  // namespace

bool pulseServerMayAnswer() {
  if (!env("PULSE_SERVER").empty()) return true;
  const std::string home = homeFolder();
  if (home.empty()) return true;
  return configsMayNameAServer(home) || aDefaultSocketExists(home) || aDaemonMayBeSpawned() ||
         displayMayNameAServer();
}

#else

bool pulseServerMayAnswer() {
  return true;
}

#endif

}  // namespace platform::sdl
