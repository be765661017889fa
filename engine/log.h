#pragma once
// The game's log. Every line the behaviour writes goes through `engine::log()`; per-frame lines
// go at trace level, which is off unless asked for. Tests attach a LogCapture to read them all.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace engine {

// The shared logger, created on first use with a console sink on stderr.
spdlog::logger& log();

// Sets the console threshold ("trace", "debug", "info", "warn", "error", "off").
// Returns false for a name spdlog does not know.
bool setLogLevel(const std::string& name);

// Records every line written while it lives, whatever the console threshold.
// Only one capture should live at a time; it detaches itself when destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // How many captured lines equal `text` exactly; with `level`, only those written at it.
  int count(const std::string& text) const;
  int count(const std::string& text, spdlog::level::level_enum level) const;
  bool contains(const std::string& text) const { return count(text) > 0; }
  void clear();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
};

}  // namespace engine
