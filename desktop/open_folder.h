#pragma once
// Shows a file's folder in the desktop's file manager, the one xdg-open chooses for folders.
#include <string>

namespace pictaro {

// The program that hands a folder to the desktop's file manager.
inline constexpr char kFolderOpenerProgram[] = "xdg-open";

// The absolute folder that holds `filePath`, without a trailing "/" (the root stays "/").
std::string ContainingFolder(const std::string& filePath);

// Starts xdg-open with the folder of `filePath` as its one argument, without a shell, so no
// character of the name can change what runs. Nobody waits for it. Throws Error naming the
// folder when the program cannot be started.
void OpenContainingFolder(const std::string& filePath);

}  // namespace pictaro
