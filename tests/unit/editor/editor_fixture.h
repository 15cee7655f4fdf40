#pragma once
// Shared by the editor's tests: a scratch folder, small pictures and the shipped placeholder.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "model/core/bitmap.h"
#include "model/picture_io/picture_io.h"

namespace pictaro::testing {

class EditorScratch {
 public:
  EditorScratch() {
    char pattern[] = "/tmp/pictaro-editor-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = std::string(pattern) + "/";
  }
  ~EditorScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  EditorScratch(const EditorScratch&) = delete;
  EditorScratch& operator=(const EditorScratch&) = delete;
  // With a trailing "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The placeholder shipped with the program (800 x 600).
inline std::string ShippedPlaceholder() {
  return std::string(PICTARO_SOURCE_DIR) + "/data/app/VarPhoto.JPG";
}

inline Bitmap SolidBitmap(int width, int height, std::uint32_t colour) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, colour);
  }
  return bitmap;
}

// A width x height PNG of one colour at `path`.
inline std::string WriteSolidPng(const std::string& path, int width, int height,
                                 std::uint32_t colour) {
  SavePng(path, SolidBitmap(width, height, colour));
  return path;
}

// Runs an ImageMagick command line; throws when it fails.
inline void RunConvert(const std::string& arguments) {
  const std::string command = "convert " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A frame "<name>.png" (width x height, a 10-pixel red border around a transparent middle), its
// definition "<name>.ini" of type `ftype` and its mask "<name>_mask.jpg" (an ellipse of white on
// black filling the mask) in `folder`. Returns the frame image's path.
inline std::string MakeFrameFixture(const std::string& folder, const std::string& name, int ftype,
                                    int width, int height, int maskWidth, int maskHeight) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  RunConvert("-size " + size + " xc:red -alpha set \\( -size " + std::to_string(width - 20) + "x" +
             std::to_string(height - 20) + " xc:none \\) -geometry +10+10 -compose copy " +
             "-composite PNG32:'" + folder + name + ".png'");
  const int cx = maskWidth / 2, cy = maskHeight / 2;
  RunConvert("-size " + std::to_string(maskWidth) + "x" + std::to_string(maskHeight) +
             " xc:black -fill white -draw 'ellipse " + std::to_string(cx) + "," +
             std::to_string(cy) + " " + std::to_string(cx - 2) + "," + std::to_string(cy - 2) +
             " 0,360' '" + folder + name + "_mask.jpg'");
  const std::string definition = "[frame]\nftype=" + std::to_string(ftype) + "\nmark=" + name +
                                 "_mask.jpg\n";
  std::FILE* file = std::fopen((folder + name + ".ini").c_str(), "w");
  if (file == nullptr) throw std::runtime_error("cannot write the frame definition");
  std::fputs(definition.c_str(), file);
  std::fclose(file);
  return folder + name + ".png";
}

}  // namespace pictaro::testing
