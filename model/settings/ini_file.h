#pragma once
// INI files handled like the Win32 private-profile functions (GetPrivateProfileString and
// friends), for "Albums.ini", the layout files and the frame definitions.
//
// Reading
//   - Every read opens and parses the file; nothing is cached between calls. A missing or
//     unreadable file, or one larger than kMaxSettingsFileBytes, reads as an empty file, never an
//     error; but a write to a file that exists and cannot be read is refused, so that what it
//     holds is never replaced by the few keys written.
//   - "[name]" lines start sections, "key=value" lines are keys; lines whose first non-blank
//     character is ';' are comments; any other line is ignored (and kept on writes).
//   - UTF-8 with or without a byte order mark, and UTF-16 with one, are read; a write keeps the
//     file's encoding (text_file.h).
//   - Section and key names compare without case (ASCII). Spaces and tabs around names and
//     values are ignored. A string read strips one matching pair of double or single quotes
//     around the value and returns at most 2047 bytes.
//   - When a section or a key appears twice, the first one is read and written.
//   - LF, CR and CR LF line ends (also mixed) and a missing final newline all read fine; a UTF-8
//     byte order mark at the start is skipped (and kept on writes).
//   - A symbolic link is followed; the write replaces its target (WriteFileAtomically). A
//     read-only file is not written.
//   - readInteger: decimal with an optional sign, or "0x"/"0X" followed by at most 8 hexadecimal
//     digits (taken as a 32-bit pattern, so 0xFFFFFFFF is -1); anything else, also a decimal
//     outside the 32-bit range, gives the default. readBool is readInteger != 0.
//
// Writing
//   - A write replaces the first matching key in place, keeping the spelling of its name found in
//     the file; a new key goes after the last key line of its section; a new section goes at the
//     end of the file. Other lines (comments, blank lines, lines not understood, their line ends)
//     are kept byte for byte. New lines end with the file's first line end, CR LF in a new file.
//   - CR and LF inside a written value are replaced by spaces (the format cannot hold them).
//   - Integers are written in decimal, booleans as 1 and 0.
//   - Every write reaches the file at once through WriteFileAtomically: readers in other
//     processes see the old or the new file, never a torn one. A failed write throws
//     FileError("Unable to write to <path>: <reason>") and leaves the file as it was.
//
// Durability
//   A single write is durable (fsync of the file and its folder): these are rare user actions
//   (rename a layout, pick the current one) whose loss after a power cut would be noticed.
//   A whole layout save is ~250 key writes; doing each durably costs 250 fsyncs. For that,
//   open an IniFile::Batch: while it lives, reads and writes through this IniFile work on one
//   in-memory copy of the file, and commit() writes the result with one durable atomic write.
//   Other processes therefore see either the whole old layout or the whole new one. A batch
//   destroyed without commit() drops its writes (the file stays as it was), like a transaction
//   rolled back by an exception. A batch also turns a run of reads into one file read.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictaro {

class IniFile {
 public:
  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& path() const { return path_; }

  std::string readString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
  bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Each throws FileError("Unable to write to <path>: <reason>") when the file cannot be
  // written.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, int value);
  void writeBool(std::string_view section, std::string_view key, bool value);

  // Removes the first section of that name with all its lines up to the next section. Nothing
  // happens when there is no such section (the file is not created). Throws like the writes.
  void eraseSection(std::string_view section);

  std::vector<std::string> sections() const;                      // file order, duplicates too
  std::vector<std::string> keys(std::string_view section) const;  // file order, first section
  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;

  // Groups every read and write made through `file` while it lives into one read and (on
  // commit) one durable write of the file. Batches nest: an inner batch joins the outer one and
  // its commit() does nothing; the outer commit() writes.
  class Batch {
   public:
    explicit Batch(IniFile& file);
    ~Batch();  // without commit(): the writes made in the batch are dropped
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Writes the file once (durably) when anything changed. Throws FileError("Unable to write
    // to <path>"); the batch then stays open with its changes, so commit() may be retried.
    void commit();

   private:
    IniFile& file_;
    bool outer_;
  };

  struct Document;  // the parsed file (implementation detail)

 private:
  Document load() const;  // the file as it is now (missing or unreadable: empty)
  void store(const Document& doc);
  template <typename Read>
  auto inspect(Read&& read) const;  // read(document): the batch copy or the file
  template <typename Edit>
  void modify(Edit&& edit);  // edit(document) -> changed; the batch copy or the file

  std::string path_;
  std::unique_ptr<Document> batch_;  // the in-memory copy while a Batch is open
  bool batchDirty_ = false;
};

}  // namespace pictaro
