#pragma once
// Decides when the stored integers go to disk: at the end of a frame that changed a progress
// key or asked for a scene load, when focus is lost, at quit, and otherwise at most once a
// second while unsaved changes remain. Never on every write. When the file could not be read
// (load() gave Kind::Untouched) it never saves: writing would replace what the player may still
// need.

#include <string>

#include "engine/store.h"
#include "platform/save_file.h"

namespace engine {

class SaveScheduler {
 public:
  // The scheduler owns its save file, so whatever holds the scheduler (the engine, which
  // flushes when it goes) can never save through a file that is already gone. `store` must
  // outlive the scheduler; the engine that holds it requires the same of its own store.
  SaveScheduler(Store& store, platform::SaveFile file);

  // Reads the file into the store and logs what happened (first run, recovery).
  void load();
  // Called by the engine at the end of every frame. `urgent` when a scene load was requested.
  void endOfFrame(double now, bool urgent);
  // Saves now if anything is unsaved (focus lost, pause, quit). Returns false if saving failed.
  bool flush();
  // True when this run keeps its progress in memory only.
  bool readOnly() const { return readOnly_; }

  bool unsaved() const { return store_.revision() != savedRevision_; }
  int saves() const { return saves_; }
  const platform::SaveFile& file() const { return file_; }

 private:
  bool progressChanged() const;
  bool save();

  Store& store_;
  platform::SaveFile file_;
  Store::Values savedProgress_;
  std::uint64_t savedRevision_ = 0;
  double lastAttempt_ = -1e9;
  bool lastFailed_ = false;
  bool readOnly_ = false;
  int saves_ = 0;
};

}  // namespace engine
