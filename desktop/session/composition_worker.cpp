/*
 * Runs one Work at a time on a thread started in the constructor. Start hands the work and a
 * wrapped `done` to Loop under `mutex_`. Loop runs the work unlocked, posts `done` back through
 * `post_`, then clears `working_` and wakes WaitForWork. `busy_` stays set until the posted `done`
 * runs on the owner's thread.
 */
#include "desktop/session/composition_worker.h"

#include <stdexcept>
#include <utility>

#include "model/core/debug_trace.h"

namespace pictaro {

CompositionWorker::CompositionWorker(Post post)
    : post_(std::move(post)), thread_([this] { Loop(); }) {}

CompositionWorker::~CompositionWorker() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  // Asks a running work to stop early, so join need not wait out the whole job.
  cancel_ = true;
  changed_.notify_all();
  thread_.join();
}

void CompositionWorker::Start(Work work, std::function<void()> done) {
  if (busy_) throw std::logic_error("a composition is already running");
  busy_ = true;
  cancel_ = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    work_ = std::move(work);
    // `busy_` is cleared on the owner's thread just before `done`, so `done` may call Start again.
    done_ = [this, done = std::move(done)] {
      busy_ = false;
      done();
    };
    working_ = true;
  }
  changed_.notify_all();
}

void CompositionWorker::Cancel() { cancel_ = true; }

bool CompositionWorker::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return !working_; });
}

void CompositionWorker::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || work_; });
    // Quit wins only when no job is waiting; a job already handed over still runs, with the cancel
    // flag set.
    if (!work_) return;  // quit with nothing to do
    Work work = std::exchange(work_, nullptr);
    std::function<void()> done = std::exchange(done_, nullptr);
    lock.unlock();
    try {
      work(cancel_);
    } catch (const std::exception& failure) {
      // The album's work hands its errors back itself; anything else is a fault of ours.
      DebugTrace("composition", failure);
    }
    // `done` is posted even when the work threw, so Busy() always ends.
    post_(std::move(done));
    lock.lock();
    working_ = false;
    changed_.notify_all();
  }
}

}  // namespace pictaro
