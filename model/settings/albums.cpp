#include "model/settings/albums.h"

#include <fcntl.h>
#include <unistd.h>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/file_io.h"

namespace pictaro {
namespace {

constexpr char kMain[] = "main";
// The section-name enumeration fills a buffer of this many bytes: every name takes its length
// plus one terminating byte, and one more byte ends the list.
constexpr std::size_t kSectionNamesBuffer = 16384;

}  // namespace

TAlbums::TAlbums(std::string albumsIniPath) : ini_(std::move(albumsIniPath)) {}

std::string TAlbums::folder() const {
  const std::size_t slash = path().rfind('/');
  return slash == std::string::npos ? std::string() : path().substr(0, slash + 1);
}

std::string TAlbums::layoutPath(int id) const { return folder() + std::to_string(id) + ".ini"; }

void TAlbums::GetAlbumIds(std::vector<std::string>& ids) const {
  ids.clear();
  std::size_t used = 1;
  for (std::string& name : ini_.sections()) {
    used += name.size() + 1;
    if (used > kSectionNamesBuffer) break;
    ids.push_back(std::move(name));
  }
  if (!ids.empty()) ids.erase(ids.begin());  // "main", or whatever comes first
}

std::vector<std::string> TAlbums::GetAlbumIds() const {
  std::vector<std::string> ids;
  GetAlbumIds(ids);
  return ids;
}

std::string TAlbums::GetAlbumName(int id) const {
  return ini_.readString(std::to_string(id), "Name", "");
}

void TAlbums::SetAlbumName(int id, const std::string& name) {
  try {
    ini_.writeString(std::to_string(id), "Name", name);
  } catch (const Error& error) {
    // Renaming never reports a failure.
    DebugTrace("layout " + std::to_string(id) + " not renamed", error);
  }
}

int TAlbums::NewAlbumId() {
  const int id = ini_.readInteger(kMain, "LastId", 1) + 1;
  ini_.writeInteger(kMain, "LastId", id);
  return id;
}

int TAlbums::AddAlbum(const std::string& name) {
  const int id = NewAlbumId();
  // An empty layout file, made only where nothing is: a file left by an older layout of that
  // id is kept rather than emptied. Without a file the layout exists until the editor saves it.
  const int fd = ::open(layoutPath(id).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
  SetAlbumName(id, name);
  return id;
}

void TAlbums::DeleteAlbum(int id) {
  try {
    ini_.eraseSection(std::to_string(id));
  } catch (const Error& error) {
    DebugTrace("layout " + std::to_string(id) + " not deleted", error);
    return;  // a failed erase leaves the layout file in place
  }
  ::unlink(layoutPath(id).c_str());
}

int TAlbums::GetCurrentAlbumId() const { return ini_.readInteger(kMain, "CurrentAlbumId", 1); }

void TAlbums::SetCurrentAlbumId(int id) { ini_.writeInteger(kMain, "CurrentAlbumId", id); }

}  // namespace pictaro
