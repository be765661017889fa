#pragma once
// Opens the save a front end plays on: takes its lock, and loads it into the store through a
// save scheduler. One game per save, and never a save written without its lock: a lock held by
// another game refuses the start, and one that cannot be taken (a symlink, a folder or a file
// without write rights at `<save>.lock`) makes the run play on without saving, said on screen.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/save_scheduler.h"
#include "engine/store.h"

namespace app {

// The loaded scheduler, or null with `refusal` set when another game holds the save.
std::unique_ptr<engine::SaveScheduler> openSave(
    engine::Store& store, const std::filesystem::path& file, std::string& refusal,
    engine::SaveWorker::Mode mode = engine::SaveWorker::Mode::Thread);

// At quit: waits for the last save, and returns the line to leave when progress is not all on
// disk (the notice the game showed, and the save's name), or "" when it is.
std::string closeSave(engine::SaveScheduler& saver);

}  // namespace app
