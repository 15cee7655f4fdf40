#pragma once
// One background thread for Corvana's compositions. It runs one job at a time; when a job's
// work has ended, its completion is handed back to the owner's thread through `post`, so that
// everything but the pixel work stays on the owner's (the UI) thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/album/album_desktop.h"

namespace pictaro {

class CompositionWorker {
 public:
  // Hands a function to the owner's thread, which runs it later; may be called on any thread.
  using Post = std::function<void(std::function<void()>)>;
  using Work = std::function<void(const CancelFlag&)>;

  explicit CompositionWorker(Post post);
  // Cancels a running job and waits for its work to end.
  ~CompositionWorker();
  CompositionWorker(const CompositionWorker&) = delete;
  CompositionWorker& operator=(const CompositionWorker&) = delete;

  // Owner's thread, only while not Busy(): runs `work` on the worker thread, then posts `done`.
  void Start(Work work, std::function<void()> done);
  // From Start until the posted `done` has run on the owner's thread.
  bool Busy() const { return busy_; }
  // Asks the running work to stop before its next file is written.
  void Cancel();
  // Waits at most `timeout` for the running work to end; true when no work runs.
  bool WaitForWork(std::chrono::milliseconds timeout);

 private:
  void Loop();

  Post post_;
  bool busy_ = false;  // owner's thread only
  std::mutex mutex_;
  std::condition_variable changed_;
  Work work_;                    // the job to pick up; guarded by mutex_
  std::function<void()> done_;   // guarded by mutex_
  bool working_ = false;         // guarded by mutex_
  bool quit_ = false;            // guarded by mutex_
  CancelFlag cancel_{false};
  std::thread thread_;           // last: starts once everything above exists
};

}  // namespace pictaro
