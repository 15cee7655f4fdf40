/*
 * Implements the self-pipe. OnSignal writes each caught signal's number as one byte into a
 * non-blocking pipe, and fd, SignalsWaiting and TakeSignals read from the other end. The pipe ends
 * are globals because the handler can reach nothing else, which is also why a second watch is
 * refused while gReadFd is open.
 */
#include "platform/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "model/core/error.h"

namespace pictaro {
namespace {

// The handler may only touch async-signal-safe state: the write end of the pipe.
volatile sig_atomic_t gWriteFd = -1;
int gReadFd = -1;

void OnSignal(int number) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds enough wakeups; losing this byte loses nothing that matters.
  [[maybe_unused]] const ssize_t ignored = write(gWriteFd, &byte, 1);
  errno = savedErrno;
}

}  // namespace

SignalWatch::SignalWatch(std::initializer_list<int> signalNumbers) {
  // gReadFd also marks that a watch exists; RestoreAndClose sets it back to -1.
  if (gReadFd >= 0) throw Error("Only one signal watch may exist at a time");
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw Error(std::string("Cannot create the signal pipe: ") + std::strerror(errno));
  }
  gReadFd = ends[0];
  gWriteFd = ends[1];
  for (const int number : signalNumbers) {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes most system calls that the handler interrupts resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    Installed entry{number, {}};
    if (sigaction(number, &action, &entry.previous) != 0) {
      // Saved first because RestoreAndClose may change errno. A throwing constructor gets no
      // destructor, so the handlers installed so far are put back here.
      const std::string reason = std::strerror(errno);
      RestoreAndClose();
      throw Error("Cannot watch signal " + std::to_string(number) + ": " + reason);
    }
    installed_.push_back(entry);
  }
}

SignalWatch::~SignalWatch() { RestoreAndClose(); }

void SignalWatch::RestoreAndClose() {
  for (const Installed& entry : installed_) sigaction(entry.number, &entry.previous, nullptr);
  installed_.clear();
  close(gWriteFd);
  close(gReadFd);
  gWriteFd = -1;
  gReadFd = -1;
}

int SignalWatch::fd() const { return gReadFd; }

bool SignalWatch::SignalsWaiting() {
  if (gReadFd < 0) return false;
  pollfd readable{gReadFd, POLLIN, 0};
  return poll(&readable, 1, 0) == 1 && (readable.revents & POLLIN) != 0;
}

std::vector<int> SignalWatch::TakeSignals() {
  std::vector<int> taken;
  unsigned char bytes[64];
  for (;;) {
    // Reads until the non-blocking pipe reports empty or closed; each byte is one signal number.
    const ssize_t count = read(gReadFd, bytes, sizeof bytes);
    if (count > 0) {
      taken.insert(taken.end(), bytes, bytes + count);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    return taken;
  }
}

}  // namespace pictaro
