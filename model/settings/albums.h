#pragma once
// TAlbums: the list of layouts in "Albums.ini" in the albums folder. Section "main" holds
// "CurrentAlbumId" and "LastId"; every layout has a section named by its id in decimal with its
// display name in "Name", in the order the layouts were added. A layout's slots live in the file
// "<id>.ini" next to "Albums.ini" (TLayersInfo). Nothing is cached: every operation reads or
// writes the file at once.
#include <string>
#include <vector>

#include "model/settings/ini_file.h"

namespace pictaro {

class TAlbums {
 public:
  // `albumsIniPath`: full path of "Albums.ini". Touches no file.
  explicit TAlbums(std::string albumsIniPath);

  const std::string& path() const { return ini_.path(); }
  // The folder of "Albums.ini" with its trailing "/" (empty for a bare file name).
  std::string folder() const;
  // folder() + id + ".ini".
  std::string layoutPath(int id) const;

  // Fills `ids` with the ids of all layouts as decimal text, in file order: the names of all
  // sections but the first, whatever its name. Reads at most 16384 bytes of section names.
  void GetAlbumIds(std::vector<std::string>& ids) const;
  std::vector<std::string> GetAlbumIds() const;
  // The layout's name; empty when missing.
  std::string GetAlbumName(int id) const;
  // Renames (or names) a layout; never reports a failure.
  void SetAlbumName(int id, const std::string& name);
  // "LastId" + 1 (LastId missing counts as 1), written back as "LastId". Throws FileError
  // "Unable to write to <path>: <reason>".
  int NewAlbumId();
  // A new id, an empty layout file "<id>.ini" (a file already there is kept as it is; a
  // failure to create it is ignored) and the name. Throws like NewAlbumId, having created nothing.
  int AddAlbum(const std::string& name);
  // Erases the layout's section and deletes its layout file; failures end it silently.
  void DeleteAlbum(int id);
  // "CurrentAlbumId" of "main", 1 when missing or not a number.
  int GetCurrentAlbumId() const;
  // Throws FileError "Unable to write to <path>: <reason>".
  void SetCurrentAlbumId(int id);

 private:
  IniFile ini_;
};

}  // namespace pictaro
