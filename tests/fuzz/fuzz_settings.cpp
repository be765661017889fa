// Any bytes as the settings file followed by --set arguments (split at NUL bytes): the settings
// load or are refused with one line, never a crash.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/settings.h"

namespace {

const std::string& settingsFile() {
  static const std::string path = [] {
    std::string dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/qm-fuzz-settings-" + std::to_string(::getpid()) + ".json";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  app::Options options;
  auto cut = bytes.find('\0');
  {
    FILE* f = std::fopen(settingsFile().c_str(), "wb");
    if (!f) std::abort();
    std::string file = bytes.substr(0, cut);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  options.settings = settingsFile();
  while (cut != std::string::npos) {
    auto next = bytes.find('\0', cut + 1);
    options.overrides.push_back(
        bytes.substr(cut + 1, next == std::string::npos ? next : next - cut - 1));
    cut = next;
  }
  std::string error;
  auto settings = app::loadSettings(options, error);
  if (!settings && error.empty()) std::abort();  // every refusal says why
  if (settings && !error.empty()) std::abort();
  return 0;
}
