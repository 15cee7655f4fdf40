/*
 * Reads a frame definition from the "frame" section of an INI file into TPhotoFrame, and works out
 * which definition file belongs to a frame image, falling back to default.ini in the image's
 * folder.
 */
#include "model/imaging/photo_frame.h"

#include <exception>

#include "model/core/debug_trace.h"
#include "model/core/file_io.h"
#include "model/settings/ini_file.h"

namespace pictaro {
namespace {

constexpr char kSection[] = "frame";

std::string::size_type NameStart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

void TPhotoFrame::LoadFromFile(const std::string& path) {
  // A frame with a broken definition still renders: whatever was read before the failure
  // stays, the rest keeps its previous value.
  try {
    const IniFile ini(path);
    // The read defaults differ from the member initialisers: a file without ismark or showshadow
    // gives true here, not false.
    EnableRotate = ini.readBool(kSection, "enablerotate", true);
    IsMark = ini.readBool(kSection, "ismark", true);
    ShowShadow = ini.readBool(kSection, "showshadow", true);
    Mark = ini.readString(kSection, "mark", "");
    L = ini.readInteger(kSection, "l", 0);
    T = ini.readInteger(kSection, "t", 0);
    W = ini.readInteger(kSection, "w", 0);
    H = ini.readInteger(kSection, "h", 0);
    FType = ini.readInteger(kSection, "ftype", -1);
    // Reached only when no read above threw, so DefinitionFile is set only for a definition read
    // without failure.
    DefinitionFile = path;
  } catch (const std::exception& error) {
    DebugTrace("frame definition " + path + " read in part", error);
  }
}

std::string FrameDefinitionFile(const std::string& frameFile) {
  const auto nameStart = NameStart(frameFile);
  const auto dot = frameFile.rfind('.');
  // A dot counts only inside the file name: "dir/frame.png" gives "dir/frame.ini", but "a.b/frame"
  // gives "a.b/frame.ini".
  const std::string own = (dot != std::string::npos && dot >= nameStart)
                              ? frameFile.substr(0, dot) + ".ini"
                              : frameFile + ".ini";
  if (FileExists(own)) return own;
  return frameFile.substr(0, nameStart) + "default.ini";
}

}  // namespace pictaro
