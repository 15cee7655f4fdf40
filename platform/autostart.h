#pragma once
// The autorun entry on Linux: the XDG autostart file $XDG_CONFIG_HOME/autostart/Pictaro.desktop
//
//   [Desktop Entry]
//   Type=Application
//   Name=Pictaro
//   Exec="/home/ann/My Apps/Pictaro/Corvana"
//
// The entry exists when the file exists, whatever it holds. Exec is the executable's full path,
// quoted and escaped as the Desktop Entry rules require when it holds a reserved character.
#include <string>
#include <string_view>

#include "model/settings/autorun.h"

namespace pictaro {

class XdgAutostart : public AutoRunEntry {
 public:
  // The user's entry for the running executable.
  XdgAutostart();
  XdgAutostart(std::string desktopFilePath, std::string executable);

  const std::string& path() const { return path_; }

  bool exists() const override;
  // Writes the file (creating the autostart folder). Throws FileError.
  void create() override;
  // Deletes the file; a missing file is no error. Throws FileError on other failures.
  void remove() override;

 private:
  std::string path_;
  std::string executable_;
};

// ConfigHome() + "autostart/Pictaro.desktop".
std::string UserAutostartPath();

// The Exec= value that runs `program` without arguments: quoted when it holds a reserved
// character (space, tab, newline, quotes, backslash, > < ~ | & ; $ * ? # ` ( )), with '"', '`',
// '$' and '\' escaped inside the quotes, '%' doubled, and the string escapes of a desktop file
// value (\\ \n \t \r) applied last.
std::string DesktopExecValue(std::string_view program);

// The program path that a DesktopExecValue() result stands for (for tests and for reading an
// entry back); nothing when the value is not one quoted or unquoted program path.
std::string ParseDesktopExecProgram(std::string_view value);

}  // namespace pictaro
