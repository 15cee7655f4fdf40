#pragma once
// "mark.png" together with the picture last written to it, so that composing the wallpaper
// right after a photo change blends the album from memory instead of decoding the file again.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "model/core/bitmap.h"

namespace pictaro {

class SavedAlbum {
 public:
  explicit SavedAlbum(std::string path) : path_(std::move(path)) {}

  // Writes the album as PNG (atomically) and keeps a copy of it while it is small. Errors reach
  // the caller; the kept copy is then forgotten.
  void Save(const Bitmap& album);

  // The album as the file holds it: the kept copy while the file is still the very one written
  // (same device, inode, size and modification time), else decoded from the file. Throws
  // FileError when the file is missing or damaged.
  Bitmap Load() const;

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
  std::optional<Stamp> keptStamp_;
};

}  // namespace pictaro
