/*
 * Builds list file paths and converts between list file text and entries. ReadListFile splits with
 * SplitListText and keeps only absolute entries. WriteListFile joins with JoinListText and
 * replaces the file atomically, so an entry holding a line end is lost on a round trip.
 */
#include "desktop/library/list_file.h"

#include <cerrno>
#include <sys/stat.h>

#include "model/core/file_io.h"

namespace pictaro {

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::vector<std::string> SplitListText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    // A CR directly followed by LF is one line end. For example, "a\r\nb" gives "a","b", but
    // "a\r\rb" gives "a","","b".
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

bool HoldsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

std::string JoinListText(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  // Counts every line plus 2 for CR LF, including lines skipped below, so the reserve may be too
  // large but never too small.
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    if (HoldsLineEnd(line)) continue;
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> ReadListFile(const std::string& path) {
  // The installation is not trusted to have created every list: a missing one is an empty list.
  struct stat st {};
  // Only ENOENT counts as missing; any other stat failure falls through to ReadWholeFile.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return {};
  std::vector<std::string> lines = SplitListText(ReadWholeFile(path));
  // A line is kept only when its first byte is '/'. For example, "photos/x" and "" are dropped.
  std::erase_if(lines, [](const std::string& line) { return line.empty() || line[0] != '/'; });
  return lines;
}

void WriteListFile(const std::string& path, const std::vector<std::string>& lines) {
  WriteFileAtomically(path, JoinListText(lines));
}

}  // namespace pictaro
