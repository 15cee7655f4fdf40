#pragma once
// The pixel step of the wallpaper composition: the album image blended over the background and
// cut back to the screen.
#include <cstdint>
#include <optional>
#include <utility>

#include "model/core/bitmap.h"

namespace pictaro {

struct AlbumPlacement {
  std::int32_t offsetX = 0;  // the album's right edge lies this far left of the monitor's
  std::int32_t offsetY = 0;  // the album's top lies this far below the monitor's
  std::int32_t transparency = 255;  // cap on every alpha value of the album, 0..255
  // The album monitor's right edge and top in the background; nothing for the background's
  // right edge and 0 (a background of one monitor).
  std::optional<std::int32_t> areaRight;
  std::int32_t areaTop = 0;
};

// How much of the whole album was left out at its right and at its top because it cannot be
// seen on the album monitor: the part kept then hangs where it lay in the whole album.
struct AlbumCut {
  std::int64_t right = 0;
  std::int64_t top = 0;
  friend bool operator==(const AlbumCut&, const AlbumCut&) = default;
};

// The album image and what was cut from it.
struct AlbumPicture {
  AlbumPicture() = default;
  AlbumPicture(Bitmap picture, AlbumCut cutAway = {})  // NOLINT: a whole album is a picture
      : bitmap(std::move(picture)), cut(cutAway) {}
  Bitmap bitmap;
  AlbumCut cut;
};

// Lays `album` (with its alpha plane) over `background` (the desktop or one monitor) and returns
// an opaque picture exactly as large as the background. Album parts outside the background are
// cut away; the background never moves. An album with a cut lies where its part of the whole
// album would. Takes both pictures by value so that callers can hand them over without a copy.
Bitmap BlendAlbumOverBackground(Bitmap background, AlbumPicture album,
                                const AlbumPlacement& placement);

}  // namespace pictaro
