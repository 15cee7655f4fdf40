#include "model/settings/ini_file.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/core/text_file.h"
#include "model/settings/text_util.h"

namespace pictaro {

// One physical line: its text without the line end, and the line end found after it ("\r\n",
// "\n", "\r", or empty for a last line without one).
struct IniLine {
  std::string text;
  std::string eol;
};

struct IniFile::Document {
  TextEncoding encoding = TextEncoding::kUtf8;  // written back as it was found
  std::vector<IniLine> lines;
  // Why the file, which exists, could not be read (or is too large, or damaged UTF-16): reads
  // then see an empty file, and a write is refused, as it would replace content never seen.
  std::string unreadable;
  // The first header line of every section by its name in lower case, made when a section is
  // first looked for and dropped when lines move, so that the thousands of look-ups of a big
  // layout's read or save do not each scan the whole file.
  mutable std::optional<std::unordered_map<std::string, std::size_t>> sectionLines;
};

namespace {

constexpr std::size_t kMaxStringRead = 2047;

using Document = IniFile::Document;

Document Parse(std::string_view bytes) {
  Document doc;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      doc.lines.push_back({std::string(bytes.substr(start)), {}});
      break;
    }
    const std::size_t eolLength = (bytes[end] == '\r' && end + 1 < bytes.size() &&
                                   bytes[end + 1] == '\n')
                                      ? 2
                                      : 1;
    doc.lines.push_back(
        {std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, eolLength))});
    start = end + eolLength;
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::size_t size = 0;
  for (const IniLine& line : doc.lines) size += line.text.size() + line.eol.size();
  std::string out;
  out.reserve(size);
  for (const IniLine& line : doc.lines) {
    out += line.text;
    out += line.eol;
  }
  return out;
}

// The name of a section line ("[name]", blanks around the brackets and the name ignored).
std::optional<std::string_view> SectionName(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.rfind(']');
  if (close == std::string_view::npos || close == 0) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view name;
  std::string_view value;
};

// A "name=value" line that is neither a section nor a comment.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{TrimBlanks(trimmed.substr(0, eq)), TrimBlanks(trimmed.substr(eq + 1))};
}

// Lines [begin, end) of the first section named `section`: begin is its header line.
struct Range {
  std::size_t begin;
  std::size_t end;
};

const std::unordered_map<std::string, std::size_t>& SectionLines(const Document& doc) {
  if (!doc.sectionLines) {
    doc.sectionLines.emplace();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
      if (const auto name = SectionName(doc.lines[i].text)) {
        doc.sectionLines->try_emplace(AsciiLowerCopy(*name), i);  // the first one counts
      }
    }
  }
  return *doc.sectionLines;
}

std::optional<Range> FindSection(const Document& doc, std::string_view section) {
  const auto& sections = SectionLines(doc);
  const auto found = sections.find(AsciiLowerCopy(TrimBlanks(section)));
  if (found == sections.end()) return std::nullopt;
  const std::size_t begin = found->second;
  std::size_t end = begin + 1;
  while (end < doc.lines.size() && !SectionName(doc.lines[end].text)) ++end;
  return Range{begin, end};
}

// Index of the first key line named `key` inside the section.
std::optional<std::size_t> FindKey(const Document& doc, Range range, std::string_view key) {
  key = TrimBlanks(key);
  for (std::size_t i = range.begin + 1; i < range.end; ++i) {
    const auto parsed = ParseKeyLine(doc.lines[i].text);
    if (parsed && EqualsNoCase(parsed->name, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string_view> FindValue(const Document& doc, std::string_view section,
                                          std::string_view key) {
  const auto range = FindSection(doc, section);
  if (!range) return std::nullopt;
  const auto index = FindKey(doc, *range, key);
  if (!index) return std::nullopt;
  return ParseKeyLine(doc.lines[*index].text)->value;
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<int> ParseInteger(std::string_view text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint64_t value = 0;
    for (const char c : text.substr(2)) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return std::nullopt;
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<int>(static_cast<std::uint32_t>(value));
  }
  // An optional sign, then digits only (from_chars alone would take neither '+' nor refuse "-").
  const bool signed_ = !text.empty() && (text.front() == '+' || text.front() == '-');
  const std::size_t firstDigit = signed_ ? 1 : 0;
  if (firstDigit >= text.size() || text[firstDigit] < '0' || text[firstDigit] > '9')
    return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A name or value as it can stand on one line.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// The line end used for new lines: the file's first one, CR LF for a new file.
std::string NewLineEnd(const Document& doc) {
  for (const IniLine& line : doc.lines)
    if (!line.eol.empty()) return line.eol;
  return "\r\n";
}

void Insert(Document& doc, std::size_t at, std::string text) {
  const std::string eol = NewLineEnd(doc);
  if (at > 0 && doc.lines[at - 1].eol.empty()) doc.lines[at - 1].eol = eol;
  if (at < doc.lines.size()) {
    doc.sectionLines.reset();  // the lines below move
  } else if (const auto name = doc.sectionLines ? SectionName(text) : std::nullopt) {
    doc.sectionLines->try_emplace(AsciiLowerCopy(*name), at);
  }
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), IniLine{std::move(text), eol});
}

void SetValue(Document& doc, std::string_view section, std::string_view key,
              std::string_view value) {
  const std::string keyName = OneLine(TrimBlanks(key));
  const std::string text = OneLine(value);
  const auto range = FindSection(doc, section);
  if (!range) {
    Insert(doc, doc.lines.size(), "[" + OneLine(TrimBlanks(section)) + "]");
    Insert(doc, doc.lines.size(), keyName + "=" + text);
    return;
  }
  if (const auto index = FindKey(doc, *range, key)) {
    IniLine& line = doc.lines[*index];
    line.text = std::string(ParseKeyLine(line.text)->name) + "=" + text;
    return;
  }
  std::size_t after = range->begin;  // the last key line, or the header
  for (std::size_t i = range->begin + 1; i < range->end; ++i)
    if (ParseKeyLine(doc.lines[i].text)) after = i;
  Insert(doc, after + 1, keyName + "=" + text);
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

IniFile::~IniFile() = default;

IniFile::Document IniFile::load() const {
  std::optional<TextFile> file;
  try {
    file = ReadTextFile(path_);
  } catch (const FileError& error) {
    // Reads see an empty file; a write is refused, naming what the read met.
    DebugTrace("read as empty", error);
    Document unreadable;
    unreadable.unreadable = error.what();
    return unreadable;
  }
  if (!file) return {};  // missing: an empty file
  Document doc = Parse(file->text);
  doc.encoding = file->encoding;
  return doc;
}

void IniFile::store(const Document& doc) {
  if (!doc.unreadable.empty())
    throw FileError("Unable to write to " + path_ + ": " + doc.unreadable);
  try {
    WriteFileAtomically(path_, EncodeText(path_, TextFile{doc.encoding, Serialize(doc)}),
                        Durability::kDurable);
  } catch (const FileError& cause) {
    throw FileError("Unable to write to " + path_ + ": " + cause.what());
  }
}

template <typename Read>
auto IniFile::inspect(Read&& read) const {
  if (batch_) return read(static_cast<const Document&>(*batch_));
  const Document doc = load();
  return read(doc);
}

template <typename Edit>
void IniFile::modify(Edit&& edit) {
  if (batch_) {
    if (edit(*batch_)) batchDirty_ = true;
    return;
  }
  Document doc = load();
  if (edit(doc)) store(doc);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  return inspect([&](const Document& doc) {
    std::string_view value = defaultValue;
    if (const auto found = FindValue(doc, section, key)) value = StripQuotes(*found);
    return std::string(value.substr(0, kMaxStringRead));
  });
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const std::string text = readString(section, key, {});
  return ParseInteger(text).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  modify([&](Document& doc) {
    SetValue(doc, section, key, value);
    return true;
  });
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
  writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
  writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(std::string_view section) {
  modify([&](Document& doc) {
    const auto range = FindSection(doc, section);
    if (!range) return false;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range->begin),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    doc.sectionLines.reset();
    return true;
  });
}

std::vector<std::string> IniFile::sections() const {
  return inspect([](const Document& doc) {
    std::vector<std::string> names;
    for (const IniLine& line : doc.lines)
      if (const auto name = SectionName(line.text)) names.emplace_back(*name);
    return names;
  });
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  return inspect([&](const Document& doc) {
    std::vector<std::string> names;
    if (const auto range = FindSection(doc, section)) {
      for (std::size_t i = range->begin + 1; i < range->end; ++i)
        if (const auto parsed = ParseKeyLine(doc.lines[i].text)) names.emplace_back(parsed->name);
    }
    return names;
  });
}

bool IniFile::sectionExists(std::string_view section) const {
  return inspect([&](const Document& doc) { return FindSection(doc, section).has_value(); });
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  return inspect([&](const Document& doc) { return FindValue(doc, section, key).has_value(); });
}

IniFile::Batch::Batch(IniFile& file) : file_(file), outer_(!file.batch_) {
  if (!outer_) return;
  file_.batch_ = std::make_unique<Document>(file_.load());
  file_.batchDirty_ = false;
}

IniFile::Batch::~Batch() {
  if (!outer_) return;
  file_.batch_.reset();
  file_.batchDirty_ = false;
}

void IniFile::Batch::commit() {
  if (!outer_ || !file_.batchDirty_) return;
  file_.store(*file_.batch_);
  file_.batchDirty_ = false;
}

}  // namespace pictaro
