/*
 * Writes the album as PNG and remembers the written file's stamp, the cut and, for small 24-bit
 * albums, a copy of the pixels; Load uses the copy and the cut only while the file's stamp still
 * matches.
 */
#include "desktop/album/saved_album.h"

#include <sys/stat.h>

#include "model/picture_io/picture_io.h"

namespace pictaro {

void SavedAlbum::Save(const Bitmap& album, AlbumCut cut) {
  // Everything is forgotten before writing, so a SavePng that throws leaves no stale copy or stamp
  // that could match the new file.
  keptStamp_.reset();
  kept_.freeImage();
  pixelsKept_ = false;
  SavePng(path_, album);
  cut_ = cut;
  keptStamp_ = StampOfFile();
  // Only 24-bit pictures come back from a PNG exactly as they went in.
  const std::int64_t pixels = std::int64_t{album.width()} * album.height();
  if (album.format() != PixelFormat::kColour24 || pixels > kMaxKeptPixels) return;
  kept_.assign(album);
  pixelsKept_ = true;
}

AlbumPicture SavedAlbum::Load() const {
  // A missing or different stamp leaves the default cut, so a file written elsewhere counts as a
  // whole album.
  const bool ours = keptStamp_ && StampOfFile() == keptStamp_;
  AlbumPicture album;
  if (ours) album.cut = cut_;
  if (ours && pixelsKept_) {
    album.bitmap.assign(kept_);
    return album;
  }
  LoadPictureByExtension(path_, album.bitmap);
  return album;
}

std::optional<SavedAlbum::Stamp> SavedAlbum::StampOfFile() const {
  struct stat st {};
  // A missing file gives no stamp; Load then falls through to decoding.
  if (::stat(path_.c_str(), &st) != 0) return std::nullopt;
  return Stamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
               static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
               static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

}  // namespace pictaro
