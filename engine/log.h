#pragma once
// The game's log. Every line the behaviour writes goes through `engine::log()`; per-frame lines
// go at trace level, which is off unless asked for. Tests attach a LogCapture to read them all.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

// fmt 9 does not declare its formatting engine extern, so every file that logs with arguments
// compiled all of it again at -O3 (about 2 s and 90 KB of code a file); the shared libfmt the
// game links already holds it. Later versions of fmt declare it themselves; the header-only fmt
// of the browser build has no library to take it from.
#if defined(SPDLOG_FMT_EXTERNAL) && !defined(FMT_HEADER_ONLY) && FMT_VERSION >= 90000 && \
    FMT_VERSION < 100000
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                      basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif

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
  using Texts = std::set<std::string, std::less<>>;

  // Keeps every line: for tests, which read them all.
  LogCapture();
  // Keeps only a count of the lines equal to one of `watched`, so a long run (a million frames
  // of trace lines) costs no memory; lines() is then empty.
  explicit LogCapture(Texts watched);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const;
  // How many captured lines equal `text` exactly; with `level`, only those written at it.
  // Searches in place, copying nothing.
  int count(const std::string& text) const;
  int count(const std::string& text, spdlog::level::level_enum level) const;
  bool contains(const std::string& text) const { return count(text) > 0; }
  void clear();

 private:
  class Sink;
  explicit LogCapture(std::shared_ptr<Sink> sink);
  std::shared_ptr<Sink> sink_;
};

}  // namespace engine
