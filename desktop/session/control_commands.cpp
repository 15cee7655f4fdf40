/*
 * Implements both ends of the control command line. On the command-line side,
 * RunControlCommandLine checks the first argument against the option table and turns a layout name
 * into an id by asking the instance for its layout list. ControlClient then sends the command
 * through the message port, and the function maps the answer, or the lack of one, to an exit code.
 * On the instance side, AnswerControlCommand turns a port message into calls on the session and
 * builds the reply: "ok" or "error" on the first line, then the command's text. ParseAnswer reads
 * that same format back, so both sides must keep it.
 */
#include "desktop/session/control_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <ostream>
#include <sstream>
#include <variant>

#include "desktop/session/corvana_session.h"
#include "model/core/debug_trace.h"
#include "model/settings/albums.h"

namespace pictaro {
namespace {

// How long the command line waits for the instance's answer. The instance answers from its UI
// thread, which never waits for pixels, so this is only reached when it hangs.
constexpr int kAnswerTimeoutMs = 5000;

// One recognised option; takesValue means exactly one more argument must follow it, which
// RunControlCommandLine checks.
struct Option {
  const char* name;
  ControlCommand command;
  bool takesValue;
};

constexpr Option kOptions[] = {
    {"--change-photos", ControlCommand::ChangePhotos, false},
    {"--change-wallpaper", ControlCommand::ChangeWallpaper, false},
    {"--show", ControlCommand::Show, false},
    {"--hide", ControlCommand::Hide, false},
    {"--toggle", ControlCommand::Toggle, false},
    {"--layout", ControlCommand::Layout, true},
    {"--quit", ControlCommand::Quit, false},
    {"--status", ControlCommand::Status, false},
};

constexpr char kUsage[] =
    "Usage: Corvana [OPTION]\n"
    "Without an option, starts Pictaro's album program (one instance per user).\n"
    "With an option, tells the running instance what to do:\n"
    "  --change-photos      put new photos in every slot now\n"
    "  --change-wallpaper   draw the next background picture now (when background changes are on)\n"
    "  --show               put the album on the desktop\n"
    "  --hide               put your own wallpaper back and stop changing photos\n"
    "  --toggle             show the album when it is hidden, else hide it\n"
    "  --layout NAME_OR_ID  switch to another layout, by its name or its number\n"
    "  --quit               end Pictaro; your own wallpaper is put back\n"
    "  --status             print the layout, whether the album is shown, its photos and the\n"
    "                       time of the next photo change\n"
    "  --help               print this text\n"
    "Exit status: 0 done, 1 Pictaro is not running, 2 wrong usage, 3 the running Pictaro\n"
    "refused the command, 4 it did not answer.\n";

// Exact, case-sensitive match; "-h" and "--help" are not in the table and give nullptr here.
const Option* FindOption(const std::string& name) {
  for (const Option& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

// Accepts only a whole string of decimal digits naming a positive int32: "12" gives 12, while
// "12a", "0", "-3", "+4", "" and out-of-range values give nothing.
std::optional<std::int32_t> ParseId(const std::string& text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

// A reply is a verdict line followed by free text, so Ok() alone is just "ok\n".
std::string Ok(const std::string& text = {}) { return "ok\n" + text; }
std::string Refused(const std::string& text) { return "error\n" + text; }

std::string StatusText(const SessionStatus& status) {
  std::ostringstream text;
  text << "layout: " << status.layoutId << " " << status.layoutName << "\n"
       << "album: " << (status.photosShown ? "shown" : "hidden")
       << (status.composing ? " (composing)" : "") << "\n"
       << "next photo change: "
       << (status.nextPhotoChange ? FormatDateTime(*status.nextPhotoChange) : "on request only")
       << "\n";
  // Photos are numbered from 1 for the reader, while the vector is indexed from 0.
  for (std::size_t i = 0; i < status.photos.size(); ++i) {
    text << "photo " << i + 1 << ": " << status.photos[i] << "\n";
  }
  return text.str();
}

// Writes "<id>\t<name>" lines, the format ResolveLayout parses; ids that are not positive numbers
// are skipped, and parsed ids are printed again, so "007" becomes "7".
std::string LayoutList(TAlbums& albums) {
  std::ostringstream text;
  for (const std::string& id : albums.GetAlbumIds()) {
    const auto number = ParseId(id);
    if (number) text << *number << "\t" << albums.GetAlbumName(*number) << "\n";
  }
  return text.str();
}

// The instance's answer split into its verdict and its text; nothing when it is not an answer.
struct Answer {
  bool ok = false;
  std::string text;
};
// For example, "ok\nshown\n" gives ok with text "shown\n", and "error" without a newline gives
// nothing.
std::optional<Answer> ParseAnswer(const std::string& raw) {
  const auto end = raw.find('\n');
  if (end == std::string::npos) return std::nullopt;
  const std::string verdict = raw.substr(0, end);
  if (verdict != "ok" && verdict != "error") return std::nullopt;
  return Answer{verdict == "ok", raw.substr(end + 1)};
}

class ControlClient {
 public:
  ControlClient(std::string runtimeFolder, std::ostream& err)
      : runtimeFolder_(std::move(runtimeFolder)), err_(err) {}

  // The answer, or the exit code when there is none.
  std::variant<Answer, int> Ask(ControlCommand command, std::int32_t argument = 0) {
    // The command travels as wParam and the argument as lParam, which AnswerControlCommand reads
    // back; no result means no answer within kAnswerTimeoutMs.
    const auto raw = RequestPortAnswer(
        runtimeFolder_, kCorvanaPortName,
        {WM_CONTROL, static_cast<std::int32_t>(command), argument}, kAnswerTimeoutMs);
    if (!raw) {
      // Telling an absent instance from a hung one picks exit code 1 over 4.
      if (!PortExists()) {
        err_ << "Pictaro is not running.\n";
        return kControlNotRunning;
      }
      err_ << "Pictaro did not answer.\n";
      return kControlNoAnswer;
    }
    const auto answer = ParseAnswer(*raw);
    if (!answer) {
      err_ << "Pictaro gave an answer that is not one.\n";
      return kControlNoAnswer;
    }
    return *answer;
  }

 private:
  // Whether a socket answers on the port at all: a plain post fails at once without a receiver.
  bool PortExists() const {
    return PostPortMessageTo(runtimeFolder_, kCorvanaPortName, {0, 0, 0});
  }

  std::string runtimeFolder_;
  std::ostream& err_;
};

// The layout id for `value`: a number as it stands, else the id of the layout of that name
// (compared exactly, then without regard to case).
// Nothing, with `exitCode` set, when there is none.
std::optional<std::int32_t> ResolveLayout(ControlClient& client, const std::string& value,
                                          std::ostream& err, int& exitCode) {
  // A number skips the instance's list entirely; an id that does not exist is then refused by the
  // instance itself.
  if (const auto id = ParseId(value)) return id;
  auto listed = client.Ask(ControlCommand::ListLayouts);
  if (std::holds_alternative<int>(listed)) {
    exitCode = std::get<int>(listed);
    return std::nullopt;
  }
  std::istringstream lines(std::get<Answer>(listed).text);
  // The first exact match wins over any case-insensitive one, even one listed earlier. For
  // example, with "Beach" as 3 and "beach" as 5, the value "beach" gives 5 and "BEACH" gives 3.
  std::optional<std::int32_t> exact, caseless;
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    // Lines without a tab, or with a non-numeric id, are ignored rather than failing the lookup.
    if (tab == std::string::npos) continue;
    const auto id = ParseId(line.substr(0, tab));
    const std::string name = line.substr(tab + 1);
    if (!id) continue;
    if (name == value && !exact) exact = id;
    const bool sameIgnoringCase =
        name.size() == value.size() &&
        std::equal(name.begin(), name.end(), value.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        });
    if (sameIgnoringCase && !caseless) caseless = id;
  }
  if (exact) return exact;
  if (caseless) return caseless;
  err << "There is no layout named \"" << value << "\".\n";
  // An unknown name gives the same exit code as a refusal from the instance.
  exitCode = kControlRefused;
  return std::nullopt;
}

}  // namespace

bool IsControlCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  const std::string& first = arguments[0];
  // Any known option counts, even with the wrong number of values; RunControlCommandLine then
  // answers it with the usage.
  if (first == "-h" || first == "--help" || FindOption(first) != nullptr) return true;
  // Qt's own options (-display, -platform, ...) start the program; Qt takes them with one dash
  // or two. Any other double-dash word is a mistyped command, answered with the usage.
  if (first.rfind("--", 0) != 0) return false;
  static const char* const kToolkitOptions[] = {
      "display", "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
      "qwindowicon", "qwindowtitle", "reverse", "session", "geometry", "style", "stylesheet",
      "widgetcount", "name", "title", "visual", "sync", "nograb", "dograb", "qmljsdebugger"};
  // Without '=', find gives npos, and npos - 2 wraps to a huge count, so substr takes the rest of
  // the word. For example, "--platform=xcb" gives "platform" and so is not a command.
  const std::string name = first.substr(2, first.find('=') - 2);
  return std::none_of(std::begin(kToolkitOptions), std::end(kToolkitOptions),
                      [&](const char* option) { return name == option; });
}

int RunControlCommandLine(const std::vector<std::string>& arguments,
                          const std::string& runtimeFolder, std::ostream& out, std::ostream& err) {
  // Help is printed only when it stands alone; "--help x" reaches the unknown-option branch,
  // because the table does not hold --help.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    out << kUsage;
    return kControlOk;
  }
  const Option* option = arguments.empty() ? nullptr : FindOption(arguments[0]);
  // For example, "--layout" alone or "--show extra" both fail here with exit code 2.
  const std::size_t expected = option != nullptr && option->takesValue ? 2 : 1;
  if (option == nullptr || arguments.size() != expected) {
    err << (option == nullptr && !arguments.empty()
                ? "Unknown option " + arguments[0] + "\n"
                : std::string("Wrong number of arguments\n"))
        << kUsage;
    return kControlUsage;
  }
  ControlClient client(runtimeFolder, err);
  std::int32_t argument = 0;
  // A layout name can cost a ListLayouts round trip before the real command, and either exchange
  // can end the run with its exit code.
  if (option->command == ControlCommand::Layout) {
    int exitCode = kControlOk;
    const auto id = ResolveLayout(client, arguments[1], err, exitCode);
    if (!id) return exitCode;
    argument = *id;
  }
  auto answer = client.Ask(option->command, argument);
  if (std::holds_alternative<int>(answer)) return std::get<int>(answer);
  const Answer& given = std::get<Answer>(answer);
  (given.ok ? out : err) << given.text;
  return given.ok ? kControlOk : kControlRefused;
}

std::string AnswerControlCommand(CorvanaSession& session, const PortMessage& message,
                                 const std::function<void()>& quit) {
  // The value is not checked against the enum; numbers outside it fall through the switch to the
  // final refusal.
  const auto command = static_cast<ControlCommand>(message.wParam);
  // Quit is handled before the Started check, so an instance that failed to start can still be
  // ended.
  if (command == ControlCommand::Quit) {
    quit();
    return Ok();
  }
  if (!session.Started()) return Refused("Pictaro could not start; see its error report.\n");
  // A session exception becomes an "error" reply carrying its message, so the command line exits
  // with 3 instead of the instance failing.
  try {
    switch (command) {
      case ControlCommand::ChangePhotos:
        session.ChangePhotos();
        return Ok();
      case ControlCommand::ChangeWallpaper:
        session.ChangeWallpaper();
        return Ok();
      case ControlCommand::Show:
        session.SetPhotosShown(true);
        return Ok();
      case ControlCommand::Hide:
        session.SetPhotosShown(false);
        return Ok();
      case ControlCommand::Toggle:
        session.SetPhotosShown(!session.PhotosShown());
        // Toggle reports the resulting state, read back after the change.
        return Ok(session.PhotosShown() ? "shown\n" : "hidden\n");
      case ControlCommand::Layout: {
        const auto ids = session.albums().GetAlbumIds();
        // Layout ids are kept as strings, so lParam 12 is compared as "12".
        if (std::find(ids.begin(), ids.end(), std::to_string(message.lParam)) == ids.end()) {
          return Refused("There is no layout " + std::to_string(message.lParam) + ".\n");
        }
        session.SwitchLayout(message.lParam);
        return Ok();
      }
      case ControlCommand::Status:
        return Ok(StatusText(session.Status()));
      case ControlCommand::ListLayouts:
        return Ok(LayoutList(session.albums()));
      // Quit already returned above; this case only keeps the switch covering every enumerator.
      case ControlCommand::Quit:
        break;
    }
  } catch (const std::exception& failure) {
    DebugTrace("command " + std::to_string(message.wParam), failure);
    return Refused(std::string(failure.what()) + "\n");
  }
  return Refused("Unknown command " + std::to_string(message.wParam) + ".\n");
}

}  // namespace pictaro
