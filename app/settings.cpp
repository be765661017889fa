/*
 * Builds the settings by laying the file, then each override, over the defaults, and checks every
 * value before storing it. File and --set values meet in one table of keys, whose setters test
 * type and range, then write a field of Settings or return a message. A file is parsed whole and
 * walked object by object; an override looks up its one key directly. Errors travel up as texts,
 * empty meaning success, and the first one ends loading without a result.
 */
#include "app/settings.h"

#include "platform/web_address.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services.h"
#include "engine/utf8.h"
#include "platform/read_file.h"

namespace app {

namespace {

using Json = nlohmann::json;

// Far more than any settings file needs; a bigger one is not a settings file.
constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;
// Applies one value; returns what is wrong with it, or an empty text.
using Setter = std::function<std::string(Settings&, const Json&)>;

// isText matters to --set alone, where everything arrives as raw text: adNetwork.errorText=5
// stores the text 5, while adNetwork.seed=5 must first become a number. File values already carry
// a JSON type.
struct Key {
  std::string name;  // "group.key" for keys inside a group
  bool isText;       // a --set value is taken as it stands, not read as JSON
  Setter set;
};

// Text that reached us may not be UTF-8 (a --set value is raw bytes); it is shown, not refused.
std::string inQuotes(const std::string& s) {
  // By default dump() throws on malformed UTF-8; with replace, building an error message cannot
  // itself fail on the bad bytes.
  return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <class F>
Setter textKey(F assign, bool (*valid)(const std::string&) = nullptr, std::string rule = {}) {
  return [assign, valid, rule](Settings& s, const Json& j) -> std::string {
    if (!j.is_string()) return "expected a text";
    auto value = j.get<std::string>();
    if (!engine::isWellFormedUtf8(value)) return "expected UTF-8 text, got " + inQuotes(value);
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
    // The casts keep large bounds in plain digits: 4294967295 streamed as a double would print as
    // 4.29497e+09.
    range << (whole ? "a whole number" : "a number") << " from " << static_cast<long long>(low)
          << " to " << static_cast<long long>(high);
    // Goes by how the number was written: 30 parses as an integer but 30.0 as floating point, so a
    // whole-number key refuses 30.0.
    bool isWhole = j.is_number_integer() || j.is_number_unsigned();
    if (!j.is_number() || (whole && !isWhole)) return "expected " + range.str();
    double v = j.get<double>();
    // Must come before assign: some setters cast to int, uint32_t or float, and a double beyond
    // the target's range would make that cast undefined behaviour. Both bounds are themselves
    // allowed.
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
  // Built on the first call and unchanged after, so the pointers from findKey stay valid. A new
  // setting needs an entry here; a new group also needs its name in isGroup.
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
         if (!engine::isWellFormedUtf8(v)) return rule + ", got " + inQuotes(v);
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
  // Json keeps members sorted by name, so of several faults the first by name is reported, not the
  // first in the file. Keys before it are already written to s, so the caller must drop s after an
  // error.
  for (const auto& [name, value] : object.items()) {
    std::string full = prefix.empty() ? name : prefix + "." + name;
    // Groups count only at the root, so the recursion goes one level down: "seed" inside adNetwork
    // becomes adNetwork.seed, while a group name inside a group is refused as an unknown key.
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

// The key whose value the parser was reading, as "group.key", from the keys it has passed;
// a number too large for a double is refused by the parser before any key sees it.
class KeyTracker {
 public:
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth >= 1) {
      // Root keys come at depth 1, a group's keys at depth 2. After adNetwork and seed the path
      // has two entries; the next root key cuts it back to one, so no stale name remains.
      path_.resize(static_cast<std::size_t>(depth));
      path_.back() = parsed.is_string() ? parsed.get<std::string>() : std::string();
    }
    if (depth > kMaxDepth) throw std::length_error("nested too deep");
    return true;
  }
  std::string current() const {
    std::string out;
    for (const auto& k : path_) out += (out.empty() ? "" : ".") + k;
    return out;
  }

 private:
  // Settings nest two levels; anything far deeper is not a settings file.
  static constexpr int kMaxDepth = 32;
  std::vector<std::string> path_;
};

std::string applyFile(Settings& s, const std::string& file) {
  std::string bytes;
  auto read = platform::readRegularFile(file, kMaxSettingsFileBytes, bytes);
  if (read.status != platform::FileRead::Status::Ok)
    return file + ": " + platform::describe(read, kMaxSettingsFileBytes);
  Json root;
  // The parser takes the callback as a std::function, which may be copied. Through the shared
  // pointer the copies write to one tracker, still readable here after a throw.
  auto tracker = std::make_shared<KeyTracker>();
  try {
    root = Json::parse(
        bytes, [tracker](int d, Json::parse_event_t e, Json& j) { return (*tracker)(d, e, j); },
        true, /*ignore_comments=*/true);
  } catch (const Json::out_of_range& e) {
    // For a seed of 1e999 inside adNetwork this gives adNetwork.seed. The handler must precede the
    // next one, since out_of_range derives from Json::exception.
    std::string key = tracker->current();
    return file + (key.empty() ? "" : ": key \"" + key + "\"") + ": " + e.what();
  } catch (const Json::exception& e) {
    return file + ": malformed JSON: " + e.what();
  } catch (const std::length_error&) {
    return file + ": malformed JSON: nested too deep";
  }
  if (!root.is_object()) return file + ": expected an object of settings";
  return applyObject(s, root, "", file);
}

std::string applyOverride(Settings& s, const std::string& keyValue) {
  // Splits at the first "=", so the value may contain more: adNetwork.errorText=a=b gives the text
  // a=b.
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
    // For developerMode=yes the parse yields a discarded value, so value stays the text yes and
    // the setter answers "expected true or false".
    if (!parsed.is_discarded()) value = std::move(parsed);
  }
  if (auto error = key->set(s, value); !error.empty())
    return where + ": key \"" + name + "\": " + error;
  return {};
}

}  // namespace

// With no file and no overrides, error stays as the caller passed it, so success is told by the
// optional, not by an empty error.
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
  // Comes last so that the flag beats a developerMode=false from the file or an override; without
  // the flag the earlier value stands.
  if (options.dev) s.ads.developerMode = true;
  return s;
}

void provideSettings(engine::Services& services, Settings& settings) {
  services.provide<menus::StorePage>(settings.storePage);
  services.provide<ads::AdSettings>(settings.ads);
}

}  // namespace app
