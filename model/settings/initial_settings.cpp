#include "model/settings/initial_settings.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/core/rect.h"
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


// A loose collage in the top-right corner, 40 px from both edges, inside 1280 x 800:
// a large landscape, a portrait to its left, a square below it, a landscape below the portrait
// and a small picture at the bottom right.
constexpr TRect kFirstLayout[] = {
    {360, 40, 320, 240},   // x 920..1240, y 40..280
    {560, 60, 180, 240},   // x 720..900,  y 60..300
    {240, 300, 200, 200},  // x 1040..1240, y 300..500
    {520, 320, 260, 195},  // x 760..1020, y 320..515
    {200, 520, 160, 120},  // x 1080..1240, y 520..640
};

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void WriteFirstLayout(const std::string& path) {
  TLayersInfo layout(path);
  IniFile::Batch save = layout.BeginSave();
  int offsetX = 0;
  int offsetY = 0;
  int index = 0;
  for (const TRect& slot : kFirstLayout) {
    offsetX = index == 0 ? slot.left - slot.right : std::min(offsetX, slot.left - slot.right);
    offsetY = index == 0 ? slot.top : std::min(offsetY, slot.top);
    ++index;
  }
  layout.SetLayersCount(index);
  layout.SetOffsetX(offsetX);
  layout.SetOffsetY(offsetY);
  index = 0;
  for (const TRect& slot : kFirstLayout) layout.WriteLayer(index++, slot, "");
  save.commit();
}

void WriteAlbumsIni(const std::string& path) {
  IniFile ini(path);
  IniFile::Batch save(ini);
  ini.writeInteger("main", "LastId", 1);  // "main" first: the layout list skips the first section
  ini.writeInteger("main", "CurrentAlbumId", 1);
  ini.writeString("1", "Name", kFirstLayoutName);
  save.commit();
}

}  // namespace

InitialSettingsResult InstallInitialSettings(RegistryStore& store,
                                             const std::string& defaultAlbumsFolder) {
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
  if (!FileExists(firstLayout)) WriteFirstLayout(firstLayout);
  WriteAlbumsIni(albumsIni);
  result.createdAlbums = true;
  return result;
}

}  // namespace pictaro
