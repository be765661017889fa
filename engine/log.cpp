#include "engine/log.h"

#include <algorithm>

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
  shared().console->set_level(level);
  // A capture, when attached, needs every line; otherwise the console threshold decides.
  shared().logger->set_level(shared().logger->sinks().size() > 1 ? spdlog::level::trace : level);
  return true;
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  int count(const std::string& text, spdlog::level::level_enum level) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) n += levels_[i] == level && lines_[i] == text;
    return n;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    levels_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines_.emplace_back(msg.payload.begin(), msg.payload.end());
    levels_.push_back(msg.level);
  }
  void flush_() override {}

 private:
  std::vector<std::string> lines_;
  std::vector<spdlog::level::level_enum> levels_;  // the level of each line
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  sink_->set_level(spdlog::level::trace);
  auto& logger = log();
  logger.sinks().push_back(sink_);
  logger.set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
  auto& sinks = log().sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  log().set_level(shared().console->level());
}

std::vector<std::string> LogCapture::lines() const {
  return sink_->lines();
}

int LogCapture::count(const std::string& text) const {
  auto all = sink_->lines();
  return static_cast<int>(std::count(all.begin(), all.end(), text));
}

int LogCapture::count(const std::string& text, spdlog::level::level_enum level) const {
  return sink_->count(text, level);
}

void LogCapture::clear() {
  sink_->clear();
}

}  // namespace engine
