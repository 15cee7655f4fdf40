/*
 * Records the desktop's original values as a line-based text file and reads them back.
 * SerializeDesktopState escapes every field and joins the fields with tabs, and ParseDesktopState
 * splits on tabs and unescapes. Load, Save and Remove handle the file around these two. Since
 * values is a map, each key appears once, and a key repeated in a file keeps its last value.
 */
#include "platform/desktop_state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "platform/app_paths.h"

namespace pictaro {
namespace {

constexpr std::string_view kHeader = "Pictaro original desktop 1";

// Escaping the backslash itself keeps a real backslash followed by "t" apart from a tab after a
// round trip, and it means tabs and line ends in the text can never split a field or a line.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character, or one followed by anything but a backslash, t, n or r,
    // makes the whole record fail.
    if (++i == text.size()) throw Error("A desktop record ends in the middle of an escape");
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: throw Error("A desktop record holds an unknown escape \\" + std::string(1, text[i]));
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // Taking substr with npos keeps the rest of the line, so "a\tb\t" gives three fields with the
    // last one empty, and a line without tabs gives one field.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::optional<std::string> DesktopState::text(const std::string& key) const {
  const auto found = values.find(key);
  if (found == values.end() || !found->second.present) return std::nullopt;
  return found->second.text;
}

std::string OriginalDesktopStatePath() { return ConfigHome() + "Pictaro/original-desktop.state"; }

std::string SerializeDesktopState(const DesktopState& state) {
  std::string out = std::string(kHeader) + "\nbackend\t" + Escaped(state.backend) + "\n";
  for (const auto& [key, value] : state.values) {
    // The map walks its keys in sorted order, so equal states always serialize to the same text.
    out += value.present ? "=\t" + Escaped(key) + "\t" + Escaped(value.text) + "\n"
                         : "-\t" + Escaped(key) + "\n";
  }
  return out;
}

DesktopState ParseDesktopState(std::string_view text) {
  DesktopState state;
  std::size_t lineNumber = 0;
  bool sawBackend = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Every line, the last one included, must end in a line feed. An empty text skips the loop and
    // then fails below because it has no backend line.
    if (end == std::string_view::npos) throw Error("A desktop record ends without a line end");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const auto fields = Fields(line);
    if (lineNumber++ == 0) {
      if (line != kHeader) throw Error("A desktop record does not start with its header");
    } else if (fields.size() == 2 && fields[0] == "backend" && !sawBackend) {
      state.backend = Unescaped(fields[1]);
      sawBackend = true;
    } else if (fields.size() == 3 && fields[0] == "=") {
      state.set(Unescaped(fields[1]), Unescaped(fields[2]));
    } else if (fields.size() == 2 && fields[0] == "-") {
      state.setAbsent(Unescaped(fields[1]));
    } else {
      throw Error("A desktop record holds a damaged line " + std::to_string(lineNumber));
    }
  }
  if (!sawBackend) throw Error("A desktop record names no backend");
  return state;
}

std::optional<DesktopState> LoadDesktopState(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  try {
    return ParseDesktopState(ReadWholeFile(path));
  } catch (const Error& error) {
    // Only Error is caught, and it is thrown again with the path added. A missing file returned
    // nullopt above without reading anything.
    throw Error("The record of the original desktop " + path + " cannot be read: " + error.what());
  }
}

void SaveDesktopState(const std::string& path, const DesktopState& state) {
  const std::size_t slash = path.rfind('/');
  // The folder part keeps its trailing slash, and a path with no slash at all is written without
  // creating any folder.
  if (slash != std::string::npos) MakeFolders(path.substr(0, slash + 1));
  WriteFileAtomically(path, SerializeDesktopState(state), Durability::kDurable);
}

void RemoveDesktopState(const std::string& path) {
  // errno is read only after remove has failed, so an ENOENT left over from an earlier call cannot
  // hide a failure.
  if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
    throw FileError("Cannot remove " + path + ": " + std::strerror(errno));
  }
}

}  // namespace pictaro
