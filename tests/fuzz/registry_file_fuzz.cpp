// The registry file parser on any bytes: the values Pictaro reads are read with every accessor,
// then values are written and deleted. A write must read back and leave every other value as it
// was, and a write of a value that is not there must never lose one that is.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "model/core/file_io.h"
#include "model/core/text_file.h"
#include "model/core/error.h"
#include "platform/registry_file.h"

namespace {

using pictaro::RegistryFile;
using pictaro::RegValue;
using pictaro::fuzz::Violated;

constexpr char kPictaro[] = "Software\\Pictaro";
constexpr char kDesktop[] = "Control Panel\\Desktop";

// Key and value names worth probing: Pictaro's own, the desktop's, the default value, and names
// that need escapes.
const std::vector<std::pair<std::string, std::string>>& Probes() {
  static const std::vector<std::pair<std::string, std::string>> probes = {
      {kPictaro, "AlbumsPath"},  {kPictaro, "Transparency"}, {kPictaro, "Path"},
      {kPictaro, ""},            {kPictaro, "a\"b\\c"},      {kDesktop, "Wallpaper"},
      {kDesktop, "WallpaperStyle"}, {kDesktop, "TileWallpaper"}, {"Software", "X"},
      {"", "Root"},
  };
  return probes;
}

std::vector<std::optional<RegValue>> ReadProbes(const RegistryFile& file) {
  std::vector<std::optional<RegValue>> values;
  for (const auto& [key, name] : Probes()) {
    values.push_back(file.getValue(key, name));
    (void)file.readString(key, name, "fallback");
    (void)file.readDword(key, name, 7);
    (void)file.keyExists(key);
  }
  return values;
}

void CheckOthersKept(const RegistryFile& file, const std::vector<std::optional<RegValue>>& before,
                     std::size_t changed, const char* what) {
  const auto after = ReadProbes(file);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i == changed) continue;
    if (after[i] != before[i])
      Violated(std::string(what) + " of probe " + std::to_string(changed) + " changed probe " +
               std::to_string(i));
  }
}

void WriteAndCheck(RegistryFile& file, std::size_t probe, const RegValue& value) {
  const auto before = ReadProbes(file);
  const auto& [key, name] = Probes()[probe];
  file.setValue(key, name, value);
  if (file.getValue(key, name) != value) Violated("probe " + std::to_string(probe) + " does not read back");
  CheckOthersKept(file, before, probe, "a write");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = pictaro::fuzz::Scratch() + "registry.reg";
  pictaro::fuzz::WriteInput(path, data, size);
  const std::string input(reinterpret_cast<const char*>(data), size);
  try {
    pictaro::DecodeText(path, input);
  } catch (const pictaro::FileError&) {
    // UTF-16 that does not survive the round trip: refused, never rewritten, bytes kept.
    bool refused = false;
    try {
      RegistryFile(path).createKey("Software\\Fuzz\\New");
    } catch (const pictaro::FileError&) {
      refused = true;
    }
    if (!refused) Violated("a damaged UTF-16 registry file was rewritten");
    if (pictaro::ReadWholeFile(path) != input) Violated("a refused write changed the file");
    return 0;
  }
  RegistryFile file(path);
  try {
    ReadProbes(file);
    // The probe written depends on the input, so every probe gets written over time.
    const std::size_t probe = size == 0 ? 0 : data[0] % Probes().size();
    WriteAndCheck(file, probe, RegValue::Dword(0x1234abcd));
    WriteAndCheck(file, (probe + 1) % Probes().size(), RegValue::String("C:\\a \"b\"\r\nline"));
    WriteAndCheck(file, (probe + 2) % Probes().size(),
                  RegValue::String("%HOME%/x", pictaro::RegType::kExpandSz));
    RegValue binary;
    binary.type = 0x1c;
    binary.data = std::string(100, '\xfe');
    WriteAndCheck(file, (probe + 3) % Probes().size(), binary);

    const auto before = ReadProbes(file);
    const auto& [key, name] = Probes()[probe];
    if (!file.deleteValue(key, name)) Violated("a written value could not be deleted");
    if (file.getValue(key, name)) Violated("a deleted value is still there");
    CheckOthersKept(file, before, probe, "a delete");
    file.createKey("Software\\Fuzz\\New");
    if (!file.keyExists("software\\fuzz")) Violated("a created key's parent does not exist");
  } catch (const pictaro::FileError& error) {
    Violated(std::string("the scratch registry file failed: ") + error.what());
  }
  return 0;
}
