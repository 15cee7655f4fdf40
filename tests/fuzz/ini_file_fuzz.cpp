// The INI engine on any bytes: every section, key and kind of value is read, then one key is
// written. The write must change that key only and read back as written.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/core/text_file.h"
#include "model/settings/ini_file.h"
#include "model/settings/text_util.h"

namespace {

using pictaro::EqualsNoCase;
using pictaro::IniFile;
using pictaro::fuzz::Violated;

struct Value {
  std::string section;
  std::string key;
  std::string text;
};

// Every key of every section as read now, in file order (a repeated section reads as its first).
std::vector<Value> ReadEverything(const IniFile& ini) {
  std::vector<Value> values;
  for (const std::string& section : ini.sections()) {
    if (!ini.sectionExists(section)) Violated("listed section [" + section + "] does not exist");
    for (const std::string& key : ini.keys(section)) {
      if (!ini.valueExists(section, key)) Violated("listed key " + key + " does not exist");
      const std::string text = ini.readString(section, key, "\x01");
      if (text.size() > 2047) Violated("string read longer than 2047 bytes");
      const int number = ini.readInteger(section, key, 7);
      const bool flag = ini.readBool(section, key, true);
      if (flag != (ini.readInteger(section, key, 1) != 0)) Violated("readBool is not readInteger != 0");
      (void)number;
      values.push_back({section, key, text});
    }
  }
  return values;
}

bool SameName(const Value& a, const Value& b) {
  return EqualsNoCase(a.section, b.section) && EqualsNoCase(a.key, b.key);
}

void CheckWrite(IniFile& ini, const std::vector<Value>& before, const Value& written) {
  try {
    ini.writeString(written.section, written.key, written.text);
  } catch (const pictaro::FileError&) {
    Violated("a write into the scratch folder failed");
  }
  if (ini.readString(written.section, written.key, "") != written.text)
    Violated("a written value does not read back");
  const std::vector<Value> after = ReadEverything(ini);
  for (const Value& old : before) {
    if (SameName(old, written)) continue;
    const std::string now = ini.readString(old.section, old.key, "\x01");
    if (now != old.text)
      Violated("writing [" + written.section + "] " + written.key + " changed [" + old.section +
               "] " + old.key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pictaro::fuzz::Scratch() + "fuzz.ini";
  pictaro::fuzz::WriteInput(path, data, size);
  IniFile ini(path);
  bool damaged = false;
  try {
    pictaro::DecodeText(path, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const pictaro::FileError&) {
    damaged = true;  // UTF-16 that does not survive the round trip
  }
  if (damaged) {
    // Such a file is never rewritten: the write fails and the bytes stay as they were.
    bool refused = false;
    try {
      ini.writeString("Fuzz New Section", "Key", "42");
    } catch (const pictaro::FileError&) {
      refused = true;
    }
    if (!refused) Violated("a damaged UTF-16 file was rewritten");
    if (pictaro::ReadWholeFile(path) != std::string(reinterpret_cast<const char*>(data), size)) {
      Violated("a refused write changed the file");
    }
    return 0;
  }
  const std::vector<Value> before = ReadEverything(ini);
  {
    // The same reads inside a batch see the same file.
    IniFile::Batch batch(ini);
    if (ReadEverything(ini).size() != before.size()) Violated("a batch reads another file");
  }
  if (!before.empty()) {
    // An existing key of the file, then a section that is new.
    CheckWrite(ini, before, {before.front().section, before.front().key, "fuzz value"});
  }
  const std::vector<Value> now = ReadEverything(ini);
  CheckWrite(ini, now, {"Fuzz New Section", "Key", "42"});
  if (ini.readInteger("fuzz new section", "KEY", 0) != 42) Violated("integer does not read back");
  return 0;
}
