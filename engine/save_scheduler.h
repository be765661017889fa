#pragma once
// Decides when the stored integers go to disk: at the end of a frame that changed a progress
// key (the game says which keys those are) or asked for a scene load, when focus is lost, at quit,
// and otherwise at most once a second while unsaved changes remain. Never on every write. When the
// file could not be read (load() gave Kind::Untouched) it never saves: writing would replace what
// the player may still need.
//
// Saving is handing a copy of the values to the save worker, which writes it on its own thread:
// the frame goes on at once. Only flush() waits for the disk, so that what was written before a
// focus loss or quit is on it when the call returns. A save that fails is logged once, on the
// frame loop, when its result comes back, and tried again no sooner than a second after the
// attempt.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/save_worker.h"
#include "engine/store.h"
#include "platform/save_file.h"

namespace engine {

class SaveScheduler {
 public:
  // The scheduler owns its save file, through its worker, so whatever holds the scheduler (the
  // engine, which flushes when it goes) can never save through a file that is already gone.
  // `store` must outlive the scheduler; the engine that holds it requires the same of its own
  // store. A change to one of `progressKeys` is saved at the end of its frame; the other keys
  // wait for the once-a-second save.
  SaveScheduler(Store& store, platform::SaveFile file, std::vector<std::string> progressKeys,
                SaveWorker::Mode mode = SaveWorker::Mode::Thread);

  // Reads the file into the store and logs what happened (first run, recovery).
  void load();
  // Called by the engine at the end of every frame. `urgent` when a scene load was requested.
  // Never waits for the disk.
  void endOfFrame(double now, bool urgent);
  // Hands over anything unsaved and waits until it is on disk (focus lost, pause, quit).
  // Returns false if the latest values could not be saved.
  bool flush();
  // Waits for the saves already handed over, and hands over nothing new: for tests that look at
  // the file after a frame.
  void waitForSaves();
  // True when this run keeps its progress in memory only.
  bool readOnly() const { return readOnly_; }

  // Whether the store holds changes not yet known to be on disk.
  bool unsaved() const { return store_.revision() != savedRevision_; }
  // Saves known to have succeeded, and snapshots handed to the worker.
  int saves() const { return saves_; }
  int handedOver() const { return handedOver_; }
  const platform::SaveFile& file() const { return worker_.file(); }

 private:
  void handOver();
  void collect();
  Store::Values progressOf(const Store& store) const;

  Store& store_;
  SaveWorker worker_;
  std::vector<std::string> progressKeys_;
  // What the worker was last given, and the revision it last reported saved.
  Store::Values handedProgress_;
  std::uint64_t handedRevision_ = 0;
  std::uint64_t savedRevision_ = 0;
  double lastAttempt_ = -1e9;
  bool lastFailed_ = false;
  bool readOnly_ = false;
  int saves_ = 0;
  int handedOver_ = 0;
};

}  // namespace engine
