#pragma once
// Developer mode's live reload (--dev): scene data saved on disk is seen in the running game,
// and data that no longer loads is named on screen while the last good scene plays on.
//
// The engine gives the reload its turn before each frame (engine.h, step 0). Scene data is a
// JSON file in a watched folder; a name that begins with "." is an editor's own (a lock, a swap
// file). Once some has changed and then stayed unchanged for kSettleSeconds of frame time (an
// editor's delete and write again, or write and rename, are done by then), the scene on screen
// is loaded again by its name, as the game loads it. So a level panel shows the level the store
// holds, and the player stays on it; the frame's templates and every level are read anew.
//
// A front end may add its own checks of a scene before it is shown (setCheck: the desktop proves
// the sound clips and the emoji, as at start); a scene it refuses counts as one that fails.
//
// A load that fails leaves the scene on screen playing as it is and shows the loader's one-line
// message across the top of the safe area, in an object of its own (kErrorObject, its words in
// the child "Message"; last of the scene's roots, so drawn over the rest; presses go through
// it), until the data loads again. Files under the watched folder are named from there, and a
// message longer than a few lines is cut short on screen (the log has it whole). A
// scene load the game asks for (the back button, a level picked) that fails is, in developer
// mode, no end of the game either: the scene stays, the message shows, and the next change
// loads the scene that was asked for.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "platform/folder_watch.h"

namespace engine {

class Engine;
class Scene;

inline constexpr double kSettleSeconds = 0.1;
inline constexpr const char* kErrorObject = "ReloadError";

class SceneReload {
 public:
  // `folder`: the scenes folder, from which the message on screen names files.
  SceneReload(std::unique_ptr<platform::FolderWatch> watch, std::filesystem::path folder);

  // What is wrong with a scene just loaded from `file`, in one line, or nullopt.
  using Check = std::function<std::optional<std::string>(const Scene& scene,
                                                         const std::filesystem::path& file)>;
  // `check` is called on the frame's thread, for every scene loaded from now on, until the reload
  // goes or another replaces it: what it refers to must live as long.
  void setCheck(Check check) { check_ = std::move(check); }

  // The engine calls these; only between frames. loadAsked makes a scene load the game asked
  // for.
  void beforeFrame(Engine& engine);
  void loadAsked(Engine& engine, const std::string& sceneName);

  // The loader's message, as shown, while the data on disk does not load; else empty.
  const std::string& error() const { return error_; }

 private:
  // Loads the scene of that name, checks it and installs it; or the message, and nothing changes.
  std::optional<std::string> load(Engine& engine, const std::string& name);
  void showError(Engine& engine, const std::string& error);

  std::unique_ptr<platform::FolderWatch> watch_;
  std::filesystem::path folder_;
  Check check_;
  std::vector<std::filesystem::path> changed_;  // since the last load, for its log line
  double lastChange_ = 0;
  std::string wanted_;  // a scene the game asked for that did not load; else the one on screen
  std::string error_;
  ObjectRef shown_;  // the error's object in the scene on screen
};

}  // namespace engine
