/*
 * Tests ExtractFileExt, which takes the text from the last dot, and IsPictureExt, which accepts a
 * fixed set of extensions in any letter case and rejects everything else.
 */
#include "desktop/library/picture_ext.h"

#include <gtest/gtest.h>

namespace pictaro {
namespace {

TEST(ExtractFileExt, TakesFromTheLastDot) {
  EXPECT_EQ(ExtractFileExt("a.b.JPG"), ".JPG");
  EXPECT_EQ(ExtractFileExt(".jpg"), ".jpg");
  EXPECT_EQ(ExtractFileExt("x."), ".");
  EXPECT_EQ(ExtractFileExt("d"), "");
}

TEST(IsPictureExt, AcceptsTheSeventeenExtensionsAndTodaysPhotoNamesInAnyCase) {
  for (const char* ext : {".tif", ".gif", ".jpg", ".pcx", ".bmp", ".png", ".dcm", ".wmf", ".emf",
                          ".tga", ".pxm", ".wbmp", ".jp2", ".j2k", ".dcx", ".crw", ".psd",
                          ".jpeg", ".jpe", ".jfif", ".tiff", ".webp", ".heic", ".heif", ".avif",
                          ".JPG", ".Png", ".WbMp", ".JPEG", ".HEIC"}) {
    EXPECT_TRUE(IsPictureExt(ext)) << ext;
  }
}

TEST(IsPictureExt, RejectsEverythingElse) {
  // These are near misses: prefixes, extra characters, brackets, a name without a dot, a trailing
  // space and non-ASCII bytes.
  for (const char* ext : {"", ".", ".svg", ".jpegs", ".txt", ".jp", ".pg", ".g", "jpg", ".jpg]",
                          ".tif][.gif", "[.jpg]", ".jpg ", ".\xC4\xB0MG"}) {
    EXPECT_FALSE(IsPictureExt(ext)) << ext;
  }
}

}  // namespace
}  // namespace pictaro
