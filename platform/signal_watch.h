#pragma once
// Turns asynchronous process signals into readable bytes on a pipe (the self-pipe pattern), so an
// event loop can handle SIGTERM and friends as ordinary events on its own thread.
#include <signal.h>

#include <initializer_list>
#include <vector>

namespace pictaro {

class SignalWatch {
 public:
  // Installs handlers for `signalNumbers`. Only one SignalWatch may exist at a time. Throws Error
  // when the pipe or a handler cannot be set up.
  explicit SignalWatch(std::initializer_list<int> signalNumbers);
  // Puts the previous handlers back and closes the pipe.
  ~SignalWatch();

  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Non-blocking read end: readable while caught signals wait to be taken.
  int fd() const;
  // The signals caught since the last call, in arrival order; empty when none is waiting.
  std::vector<int> TakeSignals();

  // Whether a caught signal waits to be taken (false when no watch exists): code that blocks the
  // event loop asks it to give up early.
  static bool SignalsWaiting();

 private:
  struct Installed {
    int number;
    struct sigaction previous;
  };
  void RestoreAndClose();
  std::vector<Installed> installed_;
};

}  // namespace pictaro
