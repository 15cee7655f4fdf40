#pragma once
// The steps a program must still take when a library ends the process with exit() from the
// middle of the event loop. Qt's X11 platform and Xlib do that when the connection to the X server
// breaks (the server died or was killed): the program gets no event, no signal and no return from
// its loop, so its ordinary shut-down never runs.
//
// While a hook is armed, an exit() on the thread that armed it runs the hook's steps and then
// ends the process with _exit(kAbruptExitStatus): threads that are still working must not meet
// the static destructors that exit() would run next. An exit() on another thread runs nothing
// (the arming thread may be in the middle of the very objects the steps use) and goes on as usual.
#include <functional>

namespace pictaro {

// The status of a process whose hook ran; 1 is what Qt and Xlib end it with.
inline constexpr int kAbruptExitStatus = 1;

class AbruptExitHook {
 public:
  // Arms the hook for the calling thread; an armed hook replaces an earlier one.
  explicit AbruptExitHook(std::function<void()> steps);
  // Disarms it.
  ~AbruptExitHook();
  AbruptExitHook(const AbruptExitHook&) = delete;
  AbruptExitHook& operator=(const AbruptExitHook&) = delete;

  // The ordinary shut-down has begun: the steps are not needed any more. Idempotent.
  void Disarm();

 private:
  std::function<void()> steps_;
};

}  // namespace pictaro
