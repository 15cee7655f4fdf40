// The list file reader on any bytes. Whatever it reads must survive a write and a read unchanged
// (entries are absolute and never hold a line end), and the split must account for every byte
// of the file.
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/library/list_file.h"
#include "fuzz_support.h"
#include "model/core/error.h"

using pictaro::fuzz::Violated;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pictaro::fuzz::Scratch() + "photos.lis";
  pictaro::fuzz::WriteInput(path, data, size);
  std::vector<std::string> lines;
  try {
    lines = pictaro::ReadListFile(path);
  } catch (const pictaro::FileError& error) {
    Violated(std::string("a list file in the scratch folder cannot be read: ") + error.what());
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> split = pictaro::SplitListText(text);
  std::size_t lineBytes = 0;
  for (const std::string& line : split) lineBytes += line.size();
  std::size_t endBytes = 0;
  for (const char c : text) endBytes += (c == '\r' || c == '\n') ? 1 : 0;
  if (lineBytes + endBytes != size) Violated("the split lines and line ends are not the whole file");
  std::size_t next = 0;  // the entries read are the absolute lines of the split, in order
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) Violated("an entry holds a line end");
    if (line.empty() || line[0] != '/') Violated("an entry is not an absolute path");
    while (next < split.size() && split[next] != line) ++next;
    if (next++ == split.size()) Violated("an entry is not a line of the file");
  }

  pictaro::WriteListFile(path, lines);
  if (pictaro::ReadListFile(path) != lines) Violated("a written list does not read back");
  if (pictaro::SplitListText(pictaro::JoinListText(lines)) != lines)
    Violated("join and split disagree");
  return 0;
}
