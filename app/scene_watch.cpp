#include "app/scene_watch.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_reload.h"
#include "platform/folder_watch.h"

namespace app {

bool watchScenes(engine::Engine& engine, const std::filesystem::path& scenes,
                 engine::SceneReload::Check check) {
  std::vector<std::filesystem::path> folders = {scenes};
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(scenes, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_directory(ec)) folders.push_back(it->path());
  std::string error;
  auto watch = platform::watchFolders(folders, error);
  if (!watch) {
    engine::log().warn("Developer mode: scene files are not watched ({})", error);
    return false;
  }
  auto reload = std::make_unique<engine::SceneReload>(std::move(watch), scenes);
  reload->setCheck(std::move(check));
  engine.setSceneReload(std::move(reload));
  engine::log().info("Developer mode: a saved scene file under {} reloads the scene on screen",
                     scenes.string());
  return true;
}

}  // namespace app
