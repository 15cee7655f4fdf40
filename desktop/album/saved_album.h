#pragma once
// "mark.png" together with the picture last written to it, so that composing the wallpaper
// right after a photo change blends the album from memory instead of decoding the file again.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "desktop/album/wallpaper_image.h"
#include "model/core/bitmap.h"

namespace pictaro {

class SavedAlbum {
 public:
  explicit SavedAlbum(std::string path) : path_(std::move(path)) {}

  // Writes the album as PNG (atomically) and keeps a copy of it while it is small, and what was
  // cut from it. Errors reach the caller; the kept copy is then forgotten.
  void Save(const Bitmap& album, AlbumCut cut = {});

  // The album as the file holds it: the kept copy while the file is still the very one written
  // (same device, inode, size and modification time), else decoded from the file. The cut is
  // known for the file written here; a file written by someone else (an earlier run) counts as
  // a whole album. Throws FileError when the file is missing or damaged.
  AlbumPicture Load() const;

  // Albums larger than this are not kept: a copy would double their memory.
  static constexpr std::int64_t kMaxKeptPixels = 8'000'000;

 private:
  struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> StampOfFile() const;

  std::string path_;
  Bitmap kept_;
  bool pixelsKept_ = false;
  AlbumCut cut_;
  std::optional<Stamp> keptStamp_;  // of the file written here
};

}  // namespace pictaro
