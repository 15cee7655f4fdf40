#pragma once
// Corvana's command line for a running instance: `Corvana --change-photos`, `--status` and the
// rest act on the instance that runs for this user through its message port. This is how a
// desktop without a tray, or a keyboard shortcut, controls the album.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_port.h"

namespace pictaro {

class CorvanaSession;

enum class ControlCommand : std::int32_t {
  ChangePhotos = 1,
  ChangeWallpaper = 2,
  Show = 3,
  Hide = 4,
  Toggle = 5,
  Layout = 6,  // LParam: the layout id
  Quit = 7,
  Status = 8,
  ListLayouts = 9,  // "<id>\t<name>" a line; how the command line finds a layout by name
};

// Exit codes of the command line.
inline constexpr int kControlOk = 0;
inline constexpr int kControlNotRunning = 1;
inline constexpr int kControlUsage = 2;
inline constexpr int kControlRefused = 3;   // the instance answered with an error
inline constexpr int kControlNoAnswer = 4;  // the instance did not answer in time

// Whether the arguments ask for a command to the running instance (or for --help) rather than
// for starting Corvana: the first one is one of the options below, --help, -h or another word
// starting with "--" that is not one of Qt's own options.
bool IsControlCommandLine(const std::vector<std::string>& arguments);

// Runs the command line `arguments` (without the program name) against the instance whose port
// is in `runtimeFolder`; writes what it has to say to `out` and `err`; returns the exit code.
int RunControlCommandLine(const std::vector<std::string>& arguments,
                          const std::string& runtimeFolder, std::ostream& out, std::ostream& err);

// The running instance's side: carries out one command on `session` and gives the answer for
// the sender. "ok" or "error" on the first line, then what the command tells. `quit` ends the
// program (its shut-down runs the usual way).
std::string AnswerControlCommand(CorvanaSession& session, const PortMessage& message,
                                 const std::function<void()>& quit);

}  // namespace pictaro
