#include "platform/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/core/text_file.h"
#include "model/settings/reg_config.h"
#include "model/settings/text_util.h"
#include "platform/app_paths.h"
#include "platform/autostart.h"
#include "platform/bounded_lock.h"

namespace pictaro {
namespace {

constexpr std::string_view kNewFileHeader = "REGEDIT4";
constexpr std::string_view kVersion5Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoots[] = {"HKEY_CURRENT_USER", "HKCU"};
constexpr std::size_t kHexLineWidth = 77;

// ---------------------------------------------------------------------------------------------
// The file as entries: each entry is one logical line (a hex list may continue over several
// physical lines), kept with its exact bytes so that a write reproduces what it does not change.

enum class EntryKind { kOther, kKey, kValue };

struct Entry {
  std::string raw;  // the physical line(s) with their line ends
  EntryKind kind = EntryKind::kOther;
  // kKey: the path below the current user's root; nothing for other roots and "[-...]" lines.
  std::optional<std::string> key;
  // kValue: the name ("" for "@") and the value, nothing when the data could not be parsed.
  std::string name;
  std::optional<RegValue> value;
};

struct RegDocument {
  TextEncoding encoding = TextEncoding::kUtf8;  // of the file, kept on writes
  bool utf16Strings = false;  // "Windows Registry Editor Version 5.00"
  std::vector<Entry> entries;
  std::string eol = "\r\n";   // for new lines: the file's first line end
};

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// "[HKEY_CURRENT_USER\Software\Pictaro]" -> "Software\Pictaro".
std::optional<std::string> ParseKeyHeader(std::string_view line, bool& isHeader) {
  line = TrimBlanks(line);
  isHeader = line.size() >= 2 && line.front() == '[' && line.back() == ']';
  if (!isHeader) return std::nullopt;
  const std::string_view path = line.substr(1, line.size() - 2);
  for (const std::string_view root : kRoots) {
    if (!StartsWithNoCase(path, root)) continue;
    const std::string_view rest = path.substr(root.size());
    if (rest.empty()) return std::string();
    if (rest.front() == '\\') return std::string(rest.substr(1));
  }
  return std::nullopt;  // another root, or a "[-...]" deletion
}

// Reads a quoted string starting at text[pos] == '"'; moves pos past the closing quote.
std::optional<std::string> ParseQuoted(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = pos + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      pos = i + 1;
      return out;
    }
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
      out += text[++i];
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

std::optional<std::string> ParseHexBytes(std::string_view list) {
  std::string bytes;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < list.size() && (list[i] == ' ' || list[i] == '\t' || list[i] == '\\' ||
                               list[i] == '\r' || list[i] == '\n'))
      ++i;
  };
  skipBlanks();
  while (i < list.size()) {
    if (i + 1 >= list.size() || !IsHexDigit(list[i]) || !IsHexDigit(list[i + 1]))
      return std::nullopt;
    bytes += static_cast<char>(HexValue(list[i]) * 16 + HexValue(list[i + 1]));
    i += 2;
    skipBlanks();
    if (i < list.size()) {
      if (list[i] != ',') return std::nullopt;
      ++i;
      skipBlanks();
    }
  }
  return bytes;
}

std::optional<RegValue> ParseData(std::string_view data, bool utf16Strings) {
  data = TrimBlanks(data);
  if (!data.empty() && data.front() == '"') {
    std::size_t pos = 0;
    auto text = ParseQuoted(data, pos);
    if (!text || !TrimBlanks(data.substr(pos)).empty()) return std::nullopt;
    return RegValue::String(*text);
  }
  if (StartsWithNoCase(data, "dword:")) {
    const std::string_view digits = data.substr(6);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (const char c : digits) {
      if (!IsHexDigit(c)) return std::nullopt;
      number = number * 16 + static_cast<std::uint32_t>(HexValue(c));
    }
    return RegValue::Dword(number);
  }
  if (!StartsWithNoCase(data, "hex")) return std::nullopt;
  std::uint32_t type = static_cast<std::uint32_t>(RegType::kBinary);
  std::size_t pos = 3;
  if (pos < data.size() && data[pos] == '(') {
    const std::size_t close = data.find(')', pos);
    if (close == std::string_view::npos || close == pos + 1 || close - pos - 1 > 8)
      return std::nullopt;
    type = 0;
    for (std::size_t i = pos + 1; i < close; ++i) {
      if (!IsHexDigit(data[i])) return std::nullopt;
      type = type * 16 + static_cast<std::uint32_t>(HexValue(data[i]));
    }
    pos = close + 1;
  }
  if (pos >= data.size() || data[pos] != ':') return std::nullopt;
  auto bytes = ParseHexBytes(data.substr(pos + 1));
  if (!bytes) return std::nullopt;
  RegValue value;
  value.type = type;
  value.data = std::move(*bytes);
  const bool isString = value.isString();
  if (isString && utf16Strings) value.data = Utf16LeToUtf8(value.data);
  return value;
}

struct ValueLine {
  std::string name;       // "" for "@"
  std::string_view data;  // everything after the '='
};

// A value line: "Name"=data or @=data; nothing when the name and '=' cannot be read.
std::optional<ValueLine> SplitValueLine(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  std::size_t pos = 0;
  ValueLine value;
  if (!trimmed.empty() && trimmed.front() == '@') {
    pos = 1;
  } else {
    auto quoted = ParseQuoted(trimmed, pos);
    if (!quoted) return std::nullopt;
    value.name = std::move(*quoted);
  }
  while (pos < trimmed.size() && (trimmed[pos] == ' ' || trimmed[pos] == '\t')) ++pos;
  if (pos >= trimmed.size() || trimmed[pos] != '=') return std::nullopt;
  value.data = trimmed.substr(pos + 1);
  return value;
}

// A hex list continues on the next physical line after a trailing backslash.
bool StartsHexList(std::string_view line) {
  const auto value = SplitValueLine(line);
  return value && StartsWithNoCase(TrimBlanks(value->data), "hex") &&
         TrimBlanks(line).ends_with('\\');
}

// A line that can carry on a hex list: hex bytes, commas, blanks and backslashes only. A value
// line or key header after a stray trailing backslash starts an entry of its own, so that a
// value written after such a list is not taken into it.
bool IsHexContinuation(std::string_view line) {
  for (const char c : line) {
    if (!IsHexDigit(c) && c != ',' && c != ' ' && c != '\t' && c != '\\') return false;
  }
  return true;
}

Entry OtherLine(std::string raw) {
  Entry entry;
  entry.raw = std::move(raw);
  return entry;
}

RegDocument Parse(const TextFile& file) {
  RegDocument doc;
  doc.encoding = file.encoding;
  const std::string_view bytes = file.text;
  // Physical lines with their line ends.
  std::vector<std::pair<std::string_view, std::string_view>> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start), std::string_view());
      break;
    }
    const std::size_t eolLength =
        (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    lines.emplace_back(bytes.substr(start, end - start), bytes.substr(end, eolLength));
    start = end + eolLength;
  }
  for (const auto& [text, eol] : lines) {
    if (!eol.empty()) {
      doc.eol = std::string(eol);
      break;
    }
  }
  if (!lines.empty() && TrimBlanks(lines.front().first) == kVersion5Header)
    doc.utf16Strings = true;

  for (std::size_t i = 0; i < lines.size(); ++i) {
    Entry entry;
    std::string logical(lines[i].first);
    entry.raw = std::string(lines[i].first) + std::string(lines[i].second);
    if (StartsHexList(logical)) {
      while (TrimBlanks(lines[i].first).ends_with('\\') && i + 1 < lines.size() &&
             IsHexContinuation(lines[i + 1].first)) {
        ++i;
        logical += lines[i].first;
        entry.raw += std::string(lines[i].first) + std::string(lines[i].second);
      }
    }
    bool isHeader = false;
    auto key = ParseKeyHeader(logical, isHeader);
    if (isHeader) {
      entry.kind = EntryKind::kKey;
      entry.key = std::move(key);
    } else if (auto value = SplitValueLine(logical)) {
      entry.kind = EntryKind::kValue;
      entry.name = std::move(value->name);
      entry.value = ParseData(value->data, doc.utf16Strings);  // nothing when damaged
    }
    doc.entries.push_back(std::move(entry));
  }
  return doc;
}

std::string Serialize(const std::string& path, const RegDocument& doc) {
  TextFile file{doc.encoding, {}};
  for (const Entry& entry : doc.entries) file.text += entry.raw;
  return EncodeText(path, file);
}

std::string Escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string FormatValue(const RegDocument& doc, std::string_view name, const RegValue& value) {
  std::string line = name.empty() ? "@=" : "\"" + Escape(name) + "\"=";
  const auto sz = static_cast<std::uint32_t>(RegType::kSz);
  const auto dword = static_cast<std::uint32_t>(RegType::kDword);
  const bool plainText = value.type == sz && !value.data.empty() && value.data.back() == '\0' &&
                         value.data.find('\0') == value.data.size() - 1 &&
                         value.data.find_first_of("\r\n") == std::string::npos;
  if (plainText) return line + "\"" + Escape(value.text()) + "\"" + doc.eol;
  if (value.type == dword && value.data.size() == 4) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", value.dword());
    return line + "dword:" + digits + doc.eol;
  }
  if (value.type == static_cast<std::uint32_t>(RegType::kBinary)) {
    line += "hex:";
  } else {
    char type[16];
    std::snprintf(type, sizeof type, "hex(%x):", value.type);
    line += type;
  }
  const std::string bytes =
      value.isString() && doc.utf16Strings ? Utf8ToUtf16Le(value.data) : value.data;
  std::string current = std::move(line);
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char item[4];
    std::snprintf(item, sizeof item, "%02x", static_cast<unsigned char>(bytes[i]));
    current += item;
    if (i + 1 < bytes.size()) {
      current += ',';
      if (current.size() + 3 >= kHexLineWidth) {
        out += current + "\\" + doc.eol;
        current = "  ";
      }
    }
  }
  return out + current + doc.eol;
}

std::string FormatKeyHeader(std::string_view key) {
  return "[HKEY_CURRENT_USER" + (key.empty() ? std::string() : "\\" + std::string(key)) + "]";
}

// Indexes of the key header entries of `key`.
std::vector<std::size_t> KeyHeaders(const RegDocument& doc, std::string_view key) {
  std::vector<std::size_t> headers;
  for (std::size_t i = 0; i < doc.entries.size(); ++i) {
    const Entry& entry = doc.entries[i];
    if (entry.kind == EntryKind::kKey && entry.key && EqualsNoCase(*entry.key, key))
      headers.push_back(i);
  }
  return headers;
}

// Indexes of the readable entries of value `name` in key `key`, in file order.
std::vector<std::size_t> ValueEntries(const RegDocument& doc, std::string_view key,
                                      std::string_view name) {
  std::vector<std::size_t> found;
  bool inKey = false;
  for (std::size_t i = 0; i < doc.entries.size(); ++i) {
    const Entry& entry = doc.entries[i];
    if (entry.kind == EntryKind::kKey) {
      inKey = entry.key && EqualsNoCase(*entry.key, key);
    } else if (inKey && entry.kind == EntryKind::kValue && entry.value &&
               EqualsNoCase(entry.name, name)) {
      found.push_back(i);
    }
  }
  return found;
}

// Makes sure the last entry ends with a line end before something is appended.
void TerminateLastLine(RegDocument& doc) {
  if (doc.entries.empty()) return;
  std::string& raw = doc.entries.back().raw;
  if (!raw.empty() && raw.back() != '\n' && raw.back() != '\r') raw += doc.eol;
}

// Adds "[HKEY_CURRENT_USER\key]" at the end of the file; returns its index.
std::size_t AppendKey(RegDocument& doc, std::string_view key) {
  if (doc.entries.empty()) {
    doc.entries.push_back(OtherLine(std::string(kNewFileHeader) + doc.eol));
  }
  TerminateLastLine(doc);
  if (TrimBlanks(doc.entries.back().raw).find_first_not_of("\r\n") != std::string_view::npos)
    doc.entries.push_back(OtherLine(doc.eol));
  Entry header;
  header.raw = FormatKeyHeader(key) + doc.eol;
  header.kind = EntryKind::kKey;
  header.key = std::string(key);
  doc.entries.push_back(std::move(header));
  return doc.entries.size() - 1;
}

bool KeyExistsIn(const RegDocument& doc, std::string_view key) {
  for (const Entry& entry : doc.entries) {
    if (entry.kind != EntryKind::kKey || !entry.key) continue;
    const std::string_view path = *entry.key;
    if (EqualsNoCase(path, key)) return true;
    if (key.empty() || (path.size() > key.size() && path[key.size()] == '\\' &&
                        EqualsNoCase(path.substr(0, key.size()), key)))
      return true;
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Holds an exclusive flock on "<path>.lock" for its lifetime. Another process holding it makes
// the constructor give up after a bounded wait (LockExclusiveWithin).
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    MakeFolders(FolderOf(path));
    const std::string lockPath = path + ".lock";
    file_.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file_.fd < 0)
      throw FileError("Cannot lock " + lockPath + ": " + std::strerror(errno));
    LockExclusiveWithin(file_.fd, lockPath);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  // A member, so that it is closed also when the constructor throws; closing releases the lock.
  struct OwnedFd {
    int fd = -1;
    ~OwnedFd() {
      if (fd >= 0) ::close(fd);
    }
  } file_;
};

// Nothing for a missing file (or a folder, FIFO or device in its place, which the write then
// refuses); throws FileError for a file that cannot be read, is larger than
// kMaxSettingsFileBytes or is damaged UTF-16: a write never replaces it.
RegDocument Load(const std::string& path) {
  if (!FileExists(path)) return {};
  const auto file = ReadTextFile(path);
  if (!file) return {};
  return Parse(*file);
}

// Read-modify-write under the lock; `edit` returns whether it changed the document.
template <typename Edit>
auto Modify(const std::string& path, Edit&& edit) {
  WriteLock lock(path);
  RegDocument doc = Load(path);
  const auto changed = edit(doc);
  if (changed) WriteFileAtomically(path, Serialize(path, doc), Durability::kDurable);
  return changed;
}

}  // namespace

RegistryFile::RegistryFile(std::string path) : path_(std::move(path)) {}

std::optional<RegValue> RegistryFile::getValue(std::string_view key, std::string_view name) const {
  const RegDocument doc = Load(path_);
  const auto found = ValueEntries(doc, key, name);
  if (found.empty()) return std::nullopt;
  return doc.entries[found.back()].value;  // the last one counts, as on import
}

void RegistryFile::setValue(std::string_view key, std::string_view name, const RegValue& value) {
  Modify(path_, [&](RegDocument& doc) {
    const auto found = ValueEntries(doc, key, name);
    if (!found.empty()) {
      Entry& entry = doc.entries[found.back()];
      entry.raw = FormatValue(doc, entry.name, value);  // keeps the name's spelling
      entry.value = value;
      for (std::size_t i = found.size() - 1; i-- > 0;)
        doc.entries.erase(doc.entries.begin() + static_cast<std::ptrdiff_t>(found[i]));
      return true;
    }
    const auto headers = KeyHeaders(doc, key);
    std::size_t header = headers.empty() ? AppendKey(doc, key) : headers.back();
    // After the last value line of that key section, or right after its header.
    std::size_t at = header + 1;
    for (std::size_t i = header + 1; i < doc.entries.size(); ++i) {
      if (doc.entries[i].kind == EntryKind::kKey) break;
      if (doc.entries[i].kind == EntryKind::kValue) at = i + 1;
    }
    if (at == doc.entries.size()) TerminateLastLine(doc);
    Entry entry;
    entry.raw = FormatValue(doc, name, value);
    entry.kind = EntryKind::kValue;
    entry.name = std::string(name);
    entry.value = value;
    doc.entries.insert(doc.entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return true;
  });
}

bool RegistryFile::deleteValue(std::string_view key, std::string_view name) {
  return Modify(path_, [&](RegDocument& doc) {
    const auto found = ValueEntries(doc, key, name);
    for (std::size_t i = found.size(); i-- > 0;)
      doc.entries.erase(doc.entries.begin() + static_cast<std::ptrdiff_t>(found[i]));
    return !found.empty();
  });
}

bool RegistryFile::keyExists(std::string_view key) const { return KeyExistsIn(Load(path_), key); }

void RegistryFile::createKey(std::string_view key) {
  if (keyExists(key)) return;  // the common case needs no lock
  Modify(path_, [&](RegDocument& doc) {
    if (KeyExistsIn(doc, key)) return false;
    AppendKey(doc, key);
    return true;
  });
}

std::string UserRegistryPath() { return ConfigHome() + "Pictaro/registry.reg"; }

std::unique_ptr<TRegConfig> OpenUserRegConfig() {
  return std::make_unique<TRegConfig>(std::make_shared<RegistryFile>(UserRegistryPath()),
                                      std::make_shared<XdgAutostart>());
}

}  // namespace pictaro
