#include "model/settings/initial_settings.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <filesystem>
#include <system_error>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/settings/ini_file.h"
#include "model/settings/layers_info.h"
#include "model/settings/reg_config.h"

namespace pictaro {
namespace {

struct InitialValue {
  const char* name;
  RegValue value;
};

// Photos change every 5 minutes; the background stays until the user asks for changes, then
// every 30 minutes from the wallpaper folders; the album is opaque and shadowed.
std::vector<InitialValue> InitialValues(const std::string& albumsFolder) {
  return {
      {"ActionForTray", RegValue::Dword(0)},
      {"AddShadow", RegValue::Dword(1)},
      {"AlbumsPath", RegValue::String(albumsFolder)},
      {"AutoChange", RegValue::Dword(1)},
      {"ChangeInterval", RegValue::Dword(5)},
      {"ChangeWallpaper", RegValue::Dword(0)},
      {"IntervalCW", RegValue::Dword(30)},
      {"IntervalUnit", RegValue::Dword(0)},
      {"IntervalUnitCW", RegValue::Dword(0)},
      {"OriginalT", RegValue::Dword(0)},
      {"OriginalTT", RegValue::Dword(0)},
      {"OriginalWp", RegValue::String("")},
      {"Transparency", RegValue::Dword(255)},
      {"UsingPhotos", RegValue::Dword(0)},
  };
}


struct ShippedSlot {
  std::int32_t l, t, r, b;  // l: distance from the right edge to the left edge
  const char* frame;        // relative to the program folder
  double rot = 0;           // degrees counter-clockwise
};

// Both layouts sit in the top-right corner, 40 px from both edges, inside 1280 x 800.

// A loose collage: a large landscape in oak, a polaroid portrait to its left, an oval below the
// first, a walnut landscape below the portrait and a small cream mat at the bottom right.
constexpr ShippedSlot kFirstLayout[] = {
    {360, 40, 320, 240, "Frames/Classic/oak.png"},     // x 920..1240, y 40..280
    {560, 60, 180, 240, "Frames/Modern/polaroid.png"},  // x 720..900,  y 60..300
    {240, 300, 200, 200, "Frames/Soft/oval.png"},      // x 1040..1240, y 300..500
    {520, 320, 260, 195, "Frames/Classic/walnut.png"},  // x 760..1020, y 320..515
    {200, 520, 160, 120, "Frames/Mats/cream.png"},     // x 1080..1240, y 520..640
};

// Prints dropped on a table: every slot a little turned, overlapping its neighbours.
constexpr ShippedSlot kScatteredLayout[] = {
    {330, 60, 240, 280, "Frames/Modern/polaroid.png", 7},    // x 950..1190
    {560, 90, 240, 280, "Frames/Modern/polaroid.png", -9},   // x 720..960
    {310, 350, 250, 190, "Frames/Modern/rounded.png", -5},   // x 970..1220
    {560, 380, 260, 195, "Frames/Classic/metal.png", 11},    // x 720..980
    {420, 560, 220, 165, "Frames/Mats/sage.png", -14},       // x 860..1080
};

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

template <std::size_t N>
void WriteShippedLayout(const std::string& path, const std::string& programFolder,
                        const ShippedSlot (&shipped)[N]) {
  std::vector<LayoutSlot> slots;
  for (const ShippedSlot& slot : shipped) {
    const bool framed = !programFolder.empty() && FileExists(programFolder + slot.frame);
    slots.push_back({slot.l, slot.t, slot.r, slot.b, framed ? slot.frame : "", slot.rot});
  }
  const AlbumOffsets offsets = OffsetsOfSlots(slots, 1280, 800);
  TLayersInfo layout(path);
  IniFile::Batch save = layout.BeginSave();
  layout.SetLayersCount(static_cast<int>(slots.size()));
  layout.SetOffsetX(offsets.x);
  layout.SetOffsetY(offsets.y);
  for (std::size_t i = 0; i < slots.size(); ++i) layout.WriteSlot(static_cast<int>(i), slots[i]);
  save.commit();
}

void WriteAlbumsIni(const std::string& path) {
  IniFile ini(path);
  IniFile::Batch save(ini);
  ini.writeInteger("main", "LastId", 2);  // "main" first: the layout list skips the first section
  ini.writeInteger("main", "CurrentAlbumId", 1);
  ini.writeString("1", "Name", kFirstLayoutName);
  ini.writeString("2", "Name", kScatteredLayoutName);
  save.commit();
}

}  // namespace

InitialSettingsResult InstallInitialSettings(RegistryStore& store,
                                             const std::string& defaultAlbumsFolder,
                                             const std::string& programFolder) {
  InitialSettingsResult result;
  for (const InitialValue& initial : InitialValues(WithSlash(defaultAlbumsFolder))) {
    if (store.valueExists(kSettingsKey, initial.name)) continue;
    store.setValue(kSettingsKey, initial.name, initial.value);
    result.wroteValues = true;
  }

  const auto stored = store.getValue(kSettingsKey, "AlbumsPath");
  if (!stored || !stored->isString() || stored->text().empty()) return result;  // nothing to use
  const std::string folder = WithSlash(stored->text());
  const std::string albumsIni = folder + "Albums.ini";
  if (FileExists(albumsIni)) return result;

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw Error("Cannot create the albums folder " + folder + ": " + error.message());
  const std::string firstLayout = folder + "1.ini";
  const std::string program = programFolder.empty() ? programFolder : WithSlash(programFolder);
  if (!FileExists(firstLayout)) WriteShippedLayout(firstLayout, program, kFirstLayout);
  const std::string scatteredLayout = folder + "2.ini";
  if (!FileExists(scatteredLayout)) WriteShippedLayout(scatteredLayout, program, kScatteredLayout);
  WriteAlbumsIni(albumsIni);
  result.createdAlbums = true;
  return result;
}

}  // namespace pictaro
