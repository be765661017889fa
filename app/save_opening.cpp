#include "app/save_opening.h"

#include <utility>

#include "core/store_keys.h"
#include "engine/log.h"
#include "platform/save_file.h"

namespace app {

std::unique_ptr<engine::SaveScheduler> openSave(engine::Store& store,
                                                const std::filesystem::path& file,
                                                std::string& refusal,
                                                engine::SaveWorker::Mode mode) {
  platform::SaveFile save(file);
  auto locked = save.lock();
  if (locked.outcome == platform::SaveLock::Outcome::HeldElsewhere) {
    refusal = locked.message;
    return nullptr;
  }
  // The lock goes with the file into the scheduler, and lives as long as it does.
  auto saver = std::make_unique<engine::SaveScheduler>(store, std::move(save),
                                                       core::keys::progressKeys(), mode);
  saver->load();
  if (locked.outcome == platform::SaveLock::Outcome::Unavailable) {
    // Unlocked, a second game could start on the same save and each overwrite the other's.
    engine::log().error("{}; playing on without saving", locked.message);
    saver->saveNothing(locked.message);
  }
  return saver;
}

std::string closeSave(engine::SaveScheduler& saver) {
  // The notice stays up while saving fails, so it is also what to say at quit.
  if (saver.flush() && saver.notice().empty()) return {};
  return (saver.notice().empty() ? std::string("Progress can't be saved") : saver.notice()) + " (" +
         saver.file().path().string() + ")";
}

}  // namespace app
