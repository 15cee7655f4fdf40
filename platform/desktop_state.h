#pragma once
// The user's desktop as it was before Corvana first put its album there: every value a backend
// changes, recorded in a file next to the registry file, so that Exit, hiding the album, SIGTERM
// and the first start after a crash can put each value back exactly as it was found.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pictaro {

// One value of the desktop's store: its text as the backend spells it, or that it did not exist.
struct RecordedValue {
  bool present = false;
  std::string text;
  bool operator==(const RecordedValue&) const = default;
};

struct DesktopState {
  std::string backend;  // the backend's name(); a record of another backend is not applied
  std::map<std::string, RecordedValue> values;
  bool operator==(const DesktopState&) const = default;

  void set(const std::string& key, std::string text) { values[key] = {true, std::move(text)}; }
  void setAbsent(const std::string& key) { values[key] = {false, {}}; }
  // The text of a present value; nothing for an absent or unrecorded one.
  std::optional<std::string> text(const std::string& key) const;
};

// ConfigHome() + "Pictaro/original-desktop.state".
std::string OriginalDesktopStatePath();

// A line-based text: a header line, "backend\t<name>", then "=\t<key>\t<text>" for a present
// value and "-\t<key>" for an absent one; tab, line feed, carriage return and backslash escaped.
std::string SerializeDesktopState(const DesktopState& state);
// Throws Error for a text that is not such a record.
DesktopState ParseDesktopState(std::string_view text);

// The record in `path`: nothing when there is no file. Throws Error for a damaged file, naming it.
std::optional<DesktopState> LoadDesktopState(const std::string& path);
// Written durably and atomically (fsync before and after the rename).
void SaveDesktopState(const std::string& path, const DesktopState& state);
// Removes the record; a missing file is no error.
void RemoveDesktopState(const std::string& path);

}  // namespace pictaro
