#pragma once
// What the desktop backend tests share: private folders, helper processes, a private D-Bus
// session bus and a private X server, each cleaned up by its destructor.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pictaro::testing {

// A program started with the current environment, its standard output readable through a pipe,
// stopped with SIGTERM when the object goes.
class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      // A test that dies must not leave its X server or bus behind.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(out[1], 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    if (pid_ < 0) {
      close(out_);
      throw std::runtime_error("cannot start " + argv[0]);
    }
  }
  ~ChildProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads output until `wanted` has appeared in all output read so far, or the time is up.
  bool waitForOutput(const std::string& wanted, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (output_.find(wanted) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{out_, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return output_.find(wanted) != std::string::npos;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& output() const { return output_; }
  // Forgets the output read so far.
  void clearOutput() { output_.clear(); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

struct CommandResult {
  int exitCode = -1;
  std::string output;
};

// Runs a program to its end with the current environment; its standard output is returned.
inline CommandResult RunCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    line += "'";
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "' ";
  }
  line += "2>/dev/null";
  CommandResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Gives the process a home of its own (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR
// with mode 0700) so nothing the test writes reaches the user's real settings.
class PrivateHome {
 public:
  PrivateHome() {
    for (const char* name : {"home", "config", "data", "runtime"}) {
      std::filesystem::create_directory(folder_.file(name));
    }
    chmod(folder_.file("runtime").c_str(), 0700);
    setenv("HOME", folder_.file("home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
    setenv("XDG_DATA_HOME", folder_.file("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder_.file("runtime").c_str(), 1);
  }
  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
};

// A D-Bus session bus of the test's own, with the system's service files so that dconf and
// xfconfd start on demand. Must be created before the process first talks to the session bus.
class PrivateSessionBus {
 public:
  PrivateSessionBus()
      : daemon_({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}) {
    if (!daemon_.waitForOutput("\n", std::chrono::seconds(10))) {
      throw std::runtime_error("dbus-daemon printed no address");
    }
    address_ = daemon_.output().substr(0, daemon_.output().find('\n'));
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }
  const std::string& address() const { return address_; }

 private:
  ChildProcess daemon_;
  std::string address_;
};

// An X server of the test's own on a free display number, kept alive with -noreset so the root
// picture stays when the last client leaves.
class PrivateXServer {
 public:
  explicit PrivateXServer(const std::string& screen = "320x200x24")
      : server_({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-noreset", "-nolisten", "tcp"}) {
    if (!server_.waitForOutput("\n", std::chrono::seconds(20))) {
      throw std::runtime_error("Xvfb printed no display number");
    }
    display_ = ":" + server_.output().substr(0, server_.output().find('\n'));
  }
  const std::string& display() const { return display_; }

 private:
  ChildProcess server_;
  std::string display_;
};

}  // namespace pictaro::testing
