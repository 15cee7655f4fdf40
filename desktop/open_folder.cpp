/*
 * Turns a file path into its absolute, normalized folder and hands that folder to the folder
 * opener as a detached process.
 */
#include "desktop/open_folder.h"

#include <QFile>
#include <QProcess>
#include <filesystem>

#include "desktop/error_report.h"
#include "model/core/error.h"

namespace pictaro {

std::string ContainingFolder(const std::string& filePath) {
  // lexically_normal removes "." and ".." by text only, so links are not resolved. From /home,
  // "a/../b/c.jpg" gives "/home/b".
  const std::filesystem::path absolute = std::filesystem::absolute(filePath).lexically_normal();
  return absolute.parent_path().string();
}

void OpenContainingFolder(const std::string& filePath) {
  const std::string folder = ContainingFolder(filePath);
  // The folder is absolute, so it starts with "/" and cannot be taken for an option.
  QProcess opener;
  opener.setProgram(kFolderOpenerProgram);
  opener.setArguments({QFile::decodeName(folder.c_str())});
  // Only a failure to start is seen; the opener's own exit status never is.
  if (!opener.startDetached()) {
    const std::string reason = opener.errorString().toStdString();
    throw Error("Cannot open the folder " + folder + ": " + kFolderOpenerProgram +
                " could not be started (" + reason + ")");
  }
  DebugLog("started " + std::string(kFolderOpenerProgram) + " " + folder);
}

}  // namespace pictaro
