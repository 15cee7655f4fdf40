#include "platform/abrupt_exit.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "model/core/debug_trace.h"

namespace pictaro {
namespace {

std::atomic<const std::function<void()>*> gArmedSteps{nullptr};
std::atomic<std::thread::id> gArmingThread{};

// The exit handler. Taking the steps out first makes them run once, also when a step itself
// calls exit().
void RunArmedSteps() {
  if (gArmingThread.load() != std::this_thread::get_id()) return;
  const std::function<void()>* steps = gArmedSteps.exchange(nullptr);
  if (steps == nullptr) return;
  DebugNote("the process is being ended from inside a library: running the steps it still needs");
  try {
    (*steps)();
  } catch (const std::exception& error) {
    DebugTrace("ending without the shut-down", error);
  } catch (...) {
    DebugTraceUnknown("ending without the shut-down");  // nothing may escape an exit handler
  }
  std::fflush(nullptr);
  ::_exit(kAbruptExitStatus);
}

}  // namespace

AbruptExitHook::AbruptExitHook(std::function<void()> steps) : steps_(std::move(steps)) {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(RunArmedSteps); });
  gArmingThread = std::this_thread::get_id();
  gArmedSteps = &steps_;
}

AbruptExitHook::~AbruptExitHook() { Disarm(); }

void AbruptExitHook::Disarm() {
  const std::function<void()>* mine = &steps_;
  gArmedSteps.compare_exchange_strong(mine, nullptr);
}

}  // namespace pictaro
