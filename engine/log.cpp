/*
 * Sets up one shared spdlog logger writing to stderr, and lets a capture listen in as a second
 * sink. A line must pass the logger's level first and then each sink's own. The console sink keeps
 * the threshold the user chose, while the logger's level follows it or drops to trace as long as a
 * capture is attached. Detaching a capture reads the console's level back into the logger.
 */
#include "engine/log.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace engine {

namespace {

struct Logger {
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<spdlog::logger> logger;
  Logger() {
    console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(spdlog::level::info);
    logger = std::make_shared<spdlog::logger>("quillmaze", console);
    logger->set_level(spdlog::level::info);
    // Shapes console output only, such as "[info] text"; a capture compares and stores the bare
    // message.
    logger->set_pattern("[%l] %v");
  }
};

Logger& shared() {
  static Logger instance;
  return instance;
}

}  // namespace

spdlog::logger& log() {
  return *shared().logger;
}

bool setLogLevel(const std::string& name) {
  auto level = spdlog::level::from_str(name);
  // from_str maps every unknown name to "off"; only the word itself may mean that.
  if (level == spdlog::level::off && name != "off") return false;
  // Stored on the sink even during a capture, so that the capture's destructor restores the newest
  // choice.
  shared().console->set_level(level);
  // A capture, when attached, needs every line; otherwise the console threshold decides.
  shared().logger->set_level(shared().logger->sinks().size() > 1 ? spdlog::level::trace : level);
  return true;
}

// Either stores each line with its level or, when watching, only counts the watched texts by
// level. The base class already holds mutex_ when it calls sink_it_, so that method must not lock
// it again; the reading methods are called directly and take it themselves.
class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  Sink() = default;
  explicit Sink(Texts watched) : watching_(true) {
    // Every watched text gets its zeroed entry here and logging adds no others, so memory stays
    // fixed however long the run.
    for (auto& t : watched) counts_.emplace(t, PerLevel{});
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Any level when `level` is empty.
  int count(const std::string& text, std::optional<spdlog::level::level_enum> level) {
    std::lock_guard lock(mutex_);
    if (watching_) {
      auto it = counts_.find(text);
      // While watching, a text outside the watched set counts as 0 even if it was logged.
      if (it == counts_.end()) return 0;
      if (level) return it->second[static_cast<std::size_t>(*level)];
      return std::accumulate(it->second.begin(), it->second.end(), 0);
    }
    int n = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i)
      n += (!level || levels_[i] == *level) && lines_[i] == text;
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    levels_.clear();
    // Zeroes the counts but keeps the keys, which are the watch list itself.
    for (auto& entry : counts_) entry.second = {};
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string_view payload(msg.payload.data(), msg.payload.size());
    if (!watching_) {
      lines_.emplace_back(payload);
      levels_.push_back(msg.level);
      return;
    }
    if (auto it = counts_.find(payload); it != counts_.end())
      ++it->second[static_cast<std::size_t>(msg.level)];
  }
  void flush_() override {}

 private:
  using PerLevel = std::array<int, spdlog::level::n_levels>;
  bool watching_ = false;
  std::vector<std::string> lines_;
  std::vector<spdlog::level::level_enum> levels_;  // the level of each line
  std::map<std::string, PerLevel, std::less<>> counts_;
};

LogCapture::LogCapture() : LogCapture(std::make_shared<Sink>()) {}

LogCapture::LogCapture(Texts watched) : LogCapture(std::make_shared<Sink>(std::move(watched))) {}

LogCapture::LogCapture(std::shared_ptr<Sink> sink) : sink_(std::move(sink)) {
  sink_->set_level(spdlog::level::trace);
  auto& logger = log();
  logger.sinks().push_back(sink_);
  logger.set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
  auto& sinks = log().sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  // Brings back the console threshold as the early gate. It does so without looking for other
  // captures, which is why only one should live at a time: a second would stop receiving lines
  // below that threshold.
  log().set_level(shared().console->level());
}

std::vector<std::string> LogCapture::lines() const {
  return sink_->lines();
}

int LogCapture::count(const std::string& text) const {
  return sink_->count(text, std::nullopt);
}

int LogCapture::count(const std::string& text, spdlog::level::level_enum level) const {
  return sink_->count(text, level);
}

void LogCapture::clear() {
  sink_->clear();
}

}  // namespace engine
