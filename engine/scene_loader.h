#pragma once
// Scenes as data: the JSON scene loader. A scene file lists objects; an object entry may
// instead be {"include": "levels/level06.json"}, a file of its own that holds one object under
// "object" (and, for a level, its "solution" and "wrong" scripts, which the loader leaves to
// the walkthrough). The format is documented in README.md.
//
// A bad file is refused whole with one message: the file, the JSON pointer of the fault, and
// what is wrong. Nothing half-loads.
//
// Limits, so that no file can hang, swamp or crash the game: every file is a regular file of at
// most kMaxSceneFileBytes, read without blocking; an include names a file under the including
// file's folder (no absolute path, no ".."), at most kMaxIncludes of them a scene; objects nest at
// most kMaxObjectDepth deep, includes counted where they stand.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene.h"

namespace engine {

class Engine;

inline constexpr std::size_t kMaxSceneFileBytes = 8 * 1024 * 1024;
inline constexpr int kMaxIncludes = 1024;  // the game scene has 120
inline constexpr int kMaxObjectDepth = 64;
// JSON nested deeper than this is refused while parsing, before anything recursive walks it.
// Objects nest two JSON levels a generation, so this is well above kMaxObjectDepth.
inline constexpr int kMaxJsonDepth = 256;

struct LoadedScene {
  std::unique_ptr<Scene> scene;  // null on failure
  std::string error;             // "file: /objects/3/name: what is wrong"
};

LoadedScene loadSceneFromFile(Engine& engine, const std::filesystem::path& file,
                              const std::string& sceneName);
// `label` names the text in messages; includes are looked up relative to `baseDir`.
LoadedScene loadSceneFromText(Engine& engine, const std::string& text, const std::string& label,
                              const std::string& sceneName,
                              const std::filesystem::path& baseDir = ".");

}  // namespace engine
