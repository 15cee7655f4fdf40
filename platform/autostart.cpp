/*
 * Manages the per-user XDG autostart desktop file that starts the running executable at login, and
 * turns an executable path into an Exec= value and back. XdgAutostart keeps the file path and
 * executable given at construction; create writes the whole file atomically, remove deletes it,
 * and exists only checks that the path is there.
 */
#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "platform/app_paths.h"

namespace pictaro {

std::string UserAutostartPath() { return ConfigHome() + "autostart/Pictaro.desktop"; }

std::string DesktopExecValue(std::string_view program) {
  // Any of these characters makes the whole argument quoted, and inside the quotes '"', '`', '$'
  // and '\' get a backslash: "/a$b" becomes "/a\$b" in quotes, and the pass below doubles that
  // backslash into "/a\\$b".
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#`()";
  std::string argument;
  if (program.find_first_of(kReserved) == std::string_view::npos) {
    argument.assign(program);
  } else {
    argument = "\"";
    for (const char c : program) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  std::string value;
  // The second pass escapes the argument as a desktop file string value, so every backslash,
  // including one added for quoting, is written doubled.
  for (const char c : argument) {
    switch (c) {
      case '%': value += "%%"; break;
      case '\\': value += "\\\\"; break;
      case '\n': value += "\\n"; break;
      case '\t': value += "\\t"; break;
      case '\r': value += "\\r"; break;
      default: value += c;
    }
  }
  return value;
}

std::string ParseDesktopExecProgram(std::string_view value) {
  // Undo the string escapes of a desktop file value.
  std::string argument;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      argument += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r'
                : next == 's' ? ' ' : next;
    } else {
      argument += value[i];
    }
  }
  // Undo the quoting and the doubled '%'.
  std::string program;
  // Only text that both starts and ends with a quote counts as quoted, and only there does a
  // backslash take the next character literally; in both forms "%%" becomes '%'.
  const bool quoted = argument.size() >= 2 && argument.front() == '"' && argument.back() == '"';
  const std::string_view body =
      quoted ? std::string_view(argument).substr(1, argument.size() - 2) : argument;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (quoted && body[i] == '\\' && i + 1 < body.size()) {
      program += body[++i];
    } else if (body[i] == '%' && i + 1 < body.size() && body[i + 1] == '%') {
      program += '%';
      ++i;
    } else {
      program += body[i];
    }
  }
  return program;
}

XdgAutostart::XdgAutostart() : XdgAutostart(UserAutostartPath(), ProgramExecutable()) {}

XdgAutostart::XdgAutostart(std::string desktopFilePath, std::string executable)
    : path_(std::move(desktopFilePath)), executable_(std::move(executable)) {}

bool XdgAutostart::exists() const { return ::access(path_.c_str(), F_OK) == 0; }

void XdgAutostart::create() {
  if (executable_.empty()) throw Error("The program's own path is unknown");
  const std::size_t slash = path_.rfind('/');
  if (slash != std::string::npos) MakeFolders(path_.substr(0, slash + 1));
  const std::string content =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Pictaro\n"
      "Comment=Photo album on the desktop\n"
      "Exec=" + DesktopExecValue(executable_) + "\n"
      "Terminal=false\n";
  WriteFileAtomically(path_, content);
}

void XdgAutostart::remove() {
  // A file that is already gone (ENOENT) counts as removed, so remove may be called when no entry
  // exists.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
    throw FileError("Cannot delete " + path_ + ": " + std::strerror(errno));
}

}  // namespace pictaro
