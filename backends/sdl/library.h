#pragma once
// SDL and its companion library SDL2_ttf, started and stopped as one. Audio,
// sensors and haptics are started by the parts that use them, so a machine without them still
// runs the game.

#include <memory>
#include <string>

namespace platform::sdl {

class Library {
 public:
  enum class Video { Needed, None };
  // Video::Needed starts the video and event subsystems and fails without a display (with
  // SDL's reason in `error`); Video::None serves offscreen drawing through a software renderer.
  static std::unique_ptr<Library> start(Video video, std::string& error);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

 private:
  Library() = default;
};

}  // namespace platform::sdl
