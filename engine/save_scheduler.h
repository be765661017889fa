#pragma once
// Decides when the stored integers go to disk: at the end of a frame that changed a progress
// key (the game says which keys those are) or asked for a scene load, when focus is lost, at quit,
// and otherwise at most once a second while unsaved changes remain. Never on every write. When the
// file could not be read (load() gave Kind::Untouched) it never saves: writing would replace what
// the player may still need.
//
// Saving is handing a copy of the values to the save worker, which writes it on its own thread:
// the frame goes on at once, having allocated nothing. Only flush() waits for the disk, so that
// what was written before a focus loss or quit is on it when the call returns. A save that fails is
// tried again no sooner than a second after the attempt; it is logged, on the frame loop, when its
// result comes back, once while saves keep failing, and once more when one works again.
//
// What keeps this run from saving, a file it may not write or a save that failed, is said to the
// player: notice() is the line the game shows on screen until a save works again, and the
// front ends print it at quit.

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
  // Keeps this run's progress in memory only, for `reason` (the save's lock could not be
  // taken, say): for the player, it follows "Progress can't be saved: ".
  void saveNothing(std::string reason);
  // Called by the engine at the end of every frame. `urgent` when a scene load was requested.
  // Never waits for the disk.
  void endOfFrame(double now, bool urgent);
  // Hands over anything unsaved and waits until it is on disk (focus lost, pause, quit).
  // Returns false if the latest values could not be saved, or this run saves nothing and the
  // store changed.
  bool flush();
  // Waits for the saves already handed over, and hands over nothing new: for tests that look at
  // the file after a frame.
  void waitForSaves();
  // True when this run keeps its progress in memory only.
  bool readOnly() const { return readOnly_; }
  // "Progress can't be saved: <reason>" while this run saves nothing or its last save failed;
  // empty while saving works.
  const std::string& notice() const { return notice_; }

  // Whether the store holds changes not yet known to be on disk.
  bool unsaved() const { return store_.revision() != savedRevision_; }
  // Saves known to have succeeded, and snapshots handed to the worker.
  int saves() const { return saves_; }
  int handedOver() const { return handedOver_; }
  const platform::SaveFile& file() const { return worker_.file(); }

 private:
  void handOver();
  void setProblem(const std::string& reason);
  void collect();
  // Whether a progress key holds another value than the worker was last given.
  bool progressChanged() const;
  void rememberHandedProgress();

  Store& store_;
  SaveWorker worker_;
  std::vector<std::string> progressKeys_;
  // What the worker was last given of each progress key, by its place in `progressKeys_`, and
  // the revision it last reported saved.
  std::vector<std::int32_t> handedProgress_;
  std::uint64_t handedRevision_ = 0;
  std::uint64_t savedRevision_ = 0;
  double lastAttempt_ = -1e9;
  bool lastFailed_ = false;
  bool readOnly_ = false;
  std::string notice_;  // kept, so that a frame that draws it makes no string
  std::vector<SaveWorker::Finished> finished_;  // kept, so that collecting allocates nothing
  int saves_ = 0;
  int handedOver_ = 0;
};

}  // namespace engine
