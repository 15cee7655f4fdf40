#pragma once
// A frame definition: how a photo is cut (mask), whether the frame image is drawn over it and
// whether it may get a shadow. Read from a small INI file with one section "frame".
#include <cstdint>
#include <string>

namespace pictaro {

class TPhotoFrame {
 public:
  // Reads the definition at path. A missing file or key gives the key's default; a failure
  // while reading is swallowed and leaves the fields not yet read as they were.
  void LoadFromFile(const std::string& path);

  bool EnableRotate = true;
  bool IsMark = false;
  bool ShowShadow = false;
  // Mask image file name, relative to the frame image's folder; always decoded as JPEG.
  std::string Mark;
  // Set by the frame chooser only; LoadFromFile leaves it alone.
  std::string FrameImage;
  std::int32_t L = 0;
  std::int32_t T = 0;
  std::int32_t W = 0;
  std::int32_t H = 0;
  // -1 plain photo; 0 photo cut by the mask with the frame image over it; other values photo
  // cut by the mask, no frame image, no shadow.
  std::int32_t FType = -1;
  std::string DefinitionFile;
};

// The definition file that belongs to a frame image: the image path with its extension replaced
// by ".ini" (appended when it has none); if that file does not exist, "default.ini" in the
// image's folder. The returned path need not exist: reading it then gives all defaults.
std::string FrameDefinitionFile(const std::string& frameFile);

}  // namespace pictaro
