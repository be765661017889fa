#pragma once
// Device services: vibration, URLs, quitting, orientation, the clipboard, and whether the game
// runs inside a development editor. The SDL backend serves them on a desktop; the recording
// device keeps what was asked of it, for tests and the headless runner.

#include <string>
#include <vector>

namespace platform {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Device {
 public:
  virtual ~Device() = default;
  virtual void vibrate() = 0;
  // Opens an http or https address in the user's browser. Never through a shell.
  virtual void openUrl(const std::string& url) = 0;
  // Asks the application to quit once the current frame is over.
  virtual void quit() = 0;
  virtual Orientation orientation() const = 0;
  virtual void setClipboard(const std::string& text) = 0;
  virtual bool inEditor() const { return false; }
};

class RecordingDevice : public Device {
 public:
  void vibrate() override { ++vibrations; }
  void openUrl(const std::string& url) override { urls.push_back(url); }
  void quit() override { quitRequested = true; }
  Orientation orientation() const override { return currentOrientation; }
  void setClipboard(const std::string& text) override { clipboard = text; }
  bool inEditor() const override { return editor; }

  int vibrations = 0;
  std::vector<std::string> urls;
  bool quitRequested = false;
  Orientation currentOrientation = Orientation::Portrait;
  std::string clipboard;
  bool editor = false;
};

}  // namespace platform
