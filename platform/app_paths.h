#pragma once
// Where Pictaro finds its program folder and the user's folders. Every folder is returned with a
// trailing "/", so that callers append file names directly ("Albums.ini", "VarPhoto.JPG").
#include <string>

namespace pictaro {

// Full path of the running executable (/proc/self/exe resolved). Empty when it cannot be read.
std::string ProgramExecutable();

// The folder of the running executable, with a trailing "/": the program folder that holds the
// other program, the hook library, "VarPhoto.JPG", "Frames/" and help. It is only read.
std::string ProgramFolder();

// The user's home folder: $HOME when set and not empty, else the password database entry.
std::string HomeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; trailing "/".
std::string ConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; trailing "/".
std::string DataHome();

// DataHome() + "Pictaro/": the user's own data, the list files among them.
std::string UserDataFolder();

// UserDataFolder() + "Albums/": the albums folder given to a new user.
std::string DefaultAlbumsFolder();

// Creates `folder` and its missing parents (mode 0700 for the ones it creates). True when the
// folder exists afterwards.
bool MakeFolders(const std::string& folder);

}  // namespace pictaro
