#pragma once
// Decides when the stored integers go to disk: at the end of a frame that changed a progress
// key or asked for a scene load, when focus is lost, at quit, and otherwise at most once a
// second while unsaved changes remain. Never on every write.

#include <string>

#include "engine/store.h"
#include "platform/save_file.h"

namespace engine {

class SaveScheduler {
 public:
  // Both must outlive the scheduler.
  SaveScheduler(Store& store, platform::SaveFile& file);

  // Reads the file into the store and logs what happened (first run, recovery).
  void load();
  // Called by the engine at the end of every frame. `urgent` when a scene load was requested.
  void endOfFrame(double now, bool urgent);
  // Saves now if anything is unsaved (focus lost, pause, quit). Returns false if saving failed.
  bool flush();

  bool unsaved() const { return store_.revision() != savedRevision_; }
  int saves() const { return saves_; }

 private:
  bool progressChanged() const;
  bool save();

  Store& store_;
  platform::SaveFile& file_;
  Store::Values savedProgress_;
  std::uint64_t savedRevision_ = 0;
  double lastAttempt_ = -1e9;
  bool lastFailed_ = false;
  int saves_ = 0;
};

}  // namespace engine
