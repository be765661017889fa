#pragma once
// The thread that owns the save file. The frame loop hands it copies of the stored values and
// goes on; the worker writes and syncs them, so no frame ever waits for the disk. One snapshot
// waits at most: a newer one handed over before the worker took it replaces it, since it holds
// everything the older one did.
//
// The copies go into two buffers the worker keeps, one pending and one being written, which
// trade places when the worker takes a snapshot: a copy reuses the nodes of the one before it,
// so a frame that saves allocates nothing once the keys are known.
//
// Results come back through takeFinished(), polled by the frame loop, so that the logging and the
// bookkeeping stay on the frame-loop thread. The destructor saves what is still pending and joins
// the thread: nothing handed over is lost at exit.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/save_file.h"

namespace engine {

class SaveWorker {
 public:
  enum class Mode {
    Thread,  // saves on a thread of its own
    Inline,  // saves inside submit(), for a platform without threads (the browser page, whose
             // file system is in memory and syncs for free)
  };

  struct Finished {
    std::uint64_t revision;  // as given to submit()
    platform::SaveResult result;
  };

  explicit SaveWorker(platform::SaveFile file, Mode mode = Mode::Thread);
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;

  // Reads the file on the calling thread; only before the first submit().
  platform::LoadResult load();
  // Hands over a copy of the values as of `revision`, replacing a snapshot not yet taken. Never
  // waits for the disk (except in Inline mode, where it saves them before returning).
  void submit(const platform::StoredValues& values, std::uint64_t revision);
  // Puts in `out`, emptied first, the saves that ended since the last call, oldest first; the
  // caller's vector and the worker's trade places, so that neither grows again. Never waits.
  void takeFinished(std::vector<Finished>& out);
  // Blocks until every snapshot handed over has been saved or has failed.
  void wait();

  // Only its constant path accessors may be used from the frame loop.
  const platform::SaveFile& file() const { return file_; }

 private:
  void run();

  platform::SaveFile file_;
  const Mode mode_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a snapshot is pending, or the worker must stop
  std::condition_variable idle_;  // a save ended
  // The snapshot handed over, while `hasPending_`; guarded by the mutex.
  platform::StoredValues pending_;
  std::uint64_t pendingRevision_ = 0;
  bool hasPending_ = false;
  // The snapshot being saved: the worker's own, outside the mutex.
  platform::StoredValues writing_;
  bool busy_ = false;
  bool stopping_ = false;
  bool submitted_ = false;
  std::vector<Finished> finished_;
  // Last, so that the thread starts once everything it uses is in place.
  std::thread thread_;
};

}  // namespace engine
