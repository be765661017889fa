#include "app/settings.h"

#include "platform/web_address.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services.h"

namespace app {

namespace {

using Json = nlohmann::json;
// Applies one value; returns what is wrong with it, or an empty text.
using Setter = std::function<std::string(Settings&, const Json&)>;

struct Key {
  std::string name;  // "group.key" for keys inside a group
  bool isText;       // a --set value is taken as it stands, not read as JSON
  Setter set;
};

std::string inQuotes(const std::string& s) {
  return Json(s).dump();
}

template <class F>
Setter textKey(F assign, bool (*valid)(const std::string&) = nullptr, std::string rule = {}) {
  return [assign, valid, rule](Settings& s, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a text";
    auto value = j.get<std::string>();
    if (valid && !valid(value)) return inQuotes(value) + " is not " + rule;
    assign(s, value);
    return {};
  };
}

template <class F>
Setter boolKey(F assign) {
  return [assign](Settings& s, const Json& j) -> std::string {
    if (!j.is_boolean()) return "expected true or false";
    assign(s, j.get<bool>());
    return {};
  };
}

template <class F>
Setter numberKey(F assign, double low, double high, bool whole) {
  return [assign, low, high, whole](Settings& s, const Json& j) -> std::string {
    // Every bound is a whole number, so it reads best without a decimal point.
    std::ostringstream range;
    range << (whole ? "a whole number" : "a number") << " from " << static_cast<long long>(low)
          << " to " << static_cast<long long>(high);
    bool isWhole = j.is_number_integer() || j.is_number_unsigned();
    if (!j.is_number() || (whole && !isWhole)) return "expected " + range.str();
    double v = j.get<double>();
    if (!std::isfinite(v) || v < low || v > high) return "expected " + range.str();
    assign(s, v);
    return {};
  };
}

bool placementId(const std::string& id) {
  return platform::isPlacementId(id);
}
bool webAddress(const std::string& url) {
  return platform::isWebAddress(url);
}

const std::vector<Key>& keys() {
  using Fill = platform::SimulatedAdsConfig::Fill;
  const std::string placementRule = "a placement id: two 16-digit numbers joined by \"_\"";
  static const std::vector<Key> table = {
      {"storeUrl", true,
       textKey([](Settings& s, const std::string& v) { s.storePage.url = v; }, webAddress,
               "an http or https address")},
      {"developerMode", false, boolKey([](Settings& s, bool v) { s.ads.developerMode = v; })},
      {"placements.interstitial", true,
       textKey([](Settings& s, const std::string& v) { s.ads.placements.interstitial = v; },
               placementId, placementRule)},
      {"placements.rewardedVideo", true,
       textKey([](Settings& s, const std::string& v) { s.ads.placements.rewardedVideo = v; },
               placementId, placementRule)},
      {"placements.banner", true,
       textKey([](Settings& s, const std::string& v) { s.ads.placements.banner = v; }, placementId,
               placementRule)},
      {"adNetwork.fill", true,
       [](Settings& s, const Json& j) -> std::string {
         const std::string rule = "expected \"always\", \"never\" or \"rate\"";
         if (!j.is_string()) return rule;
         auto v = j.get<std::string>();
         if (v == "always")
           s.adNetwork.fill = Fill::Always;
         else if (v == "never")
           s.adNetwork.fill = Fill::Never;
         else if (v == "rate")
           s.adNetwork.fill = Fill::Rate;
         else
           return rule + ", got " + inQuotes(v);
         return {};
       }},
      {"adNetwork.fillRate", false,
       numberKey([](Settings& s, double v) { s.adNetwork.fillRate = v; }, 0, 1, false)},
      {"adNetwork.seed", false,
       numberKey([](Settings& s, double v) { s.adNetwork.seed = static_cast<std::uint32_t>(v); }, 0,
                 4294967295.0, true)},
      {"adNetwork.framesUntilLoaded", false,
       numberKey([](Settings& s, double v) { s.adNetwork.framesUntilLoaded = static_cast<int>(v); },
                 0, 100000, true)},
      {"adNetwork.errorText", true,
       textKey([](Settings& s, const std::string& v) { s.adNetwork.errorText = v; })},
      {"adNetwork.valid", false, boolKey([](Settings& s, bool v) { s.adNetwork.valid = v; })},
      {"adNetwork.videoSeconds", false,
       numberKey([](Settings& s, double v) { s.adNetwork.videoSeconds = static_cast<float>(v); }, 0,
                 3600, false)},
  };
  return table;
}

const Key* findKey(const std::string& name) {
  for (const auto& k : keys())
    if (k.name == name) return &k;
  return nullptr;
}

bool isGroup(const std::string& name) {
  return name == "placements" || name == "adNetwork";
}

// Applies every key of one JSON object (the file's root or a group); returns the first fault.
std::string applyObject(Settings& s, const Json& object, const std::string& prefix,
                        const std::string& file) {
  for (const auto& [name, value] : object.items()) {
    std::string full = prefix.empty() ? name : prefix + "." + name;
    if (prefix.empty() && isGroup(name)) {
      if (!value.is_object()) return file + ": key \"" + full + "\": expected an object";
      if (auto error = applyObject(s, value, full, file); !error.empty()) return error;
      continue;
    }
    const Key* key = findKey(full);
    if (!key) return file + ": unknown key \"" + full + "\"";
    if (auto error = key->set(s, value); !error.empty())
      return file + ": key \"" + full + "\": " + error;
  }
  return {};
}

std::string applyFile(Settings& s, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file + ": cannot be read";
  std::stringstream ss;
  ss << in.rdbuf();
  Json root;
  try {
    root = Json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    return file + ": malformed JSON: " + e.what();
  }
  if (!root.is_object()) return file + ": expected an object of settings";
  return applyObject(s, root, "", file);
}

std::string applyOverride(Settings& s, const std::string& keyValue) {
  auto eq = keyValue.find('=');
  std::string where = "--set " + keyValue;
  if (eq == std::string::npos || eq == 0) return where + ": expected KEY=VALUE";
  std::string name = keyValue.substr(0, eq), raw = keyValue.substr(eq + 1);
  const Key* key = findKey(name);
  if (!key) return where + ": unknown key \"" + name + "\"";
  Json value = raw;
  if (!key->isText) {
    // true, 30, 0.5: read as JSON; anything else stays text and is refused by the key.
    Json parsed = Json::parse(raw, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded()) value = std::move(parsed);
  }
  if (auto error = key->set(s, value); !error.empty())
    return where + ": key \"" + name + "\": " + error;
  return {};
}

}  // namespace

std::optional<Settings> loadSettings(const Options& options, std::string& error) {
  Settings s;
  if (!options.settings.empty()) {
    error = applyFile(s, options.settings);
    if (!error.empty()) return std::nullopt;
  }
  for (const auto& kv : options.overrides) {
    error = applyOverride(s, kv);
    if (!error.empty()) return std::nullopt;
  }
  if (options.dev) s.ads.developerMode = true;
  return s;
}

void provideSettings(engine::Services& services, Settings& settings) {
  services.provide<menus::StorePage>(settings.storePage);
  services.provide<ads::AdSettings>(settings.ads);
}

}  // namespace app
