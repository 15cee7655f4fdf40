#pragma once
// Test helpers for pictures: building small bitmaps, comparing two of them with a report of
// the first pixel that differs, and a private temporary folder (tests/support/temp_folder.h).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/core/bitmap.h"
#include "tests/support/temp_folder.h"

namespace pictaro::testing {

// A w x h 24-bit bitmap of one colour (0x00BBGGRR); with an alpha plane of `alpha` when
// alpha >= 0.
Bitmap Solid(int w, int h, std::uint32_t colour, int alpha = -1);

// Equal size, format, alpha-plane presence, pixels and alpha; otherwise says what differs
// first, naming the pixel.
::testing::AssertionResult SameImage(const Bitmap& expected, const Bitmap& actual);

// "rgb(r,g,b) a=alpha" of one pixel, for messages.
std::string DescribePixel(const Bitmap& bitmap, int x, int y);

// Writes a text file.
void WriteText(const std::string& path, const std::string& text);

// Runs a shell command (ImageMagick's convert, for instance) and fails the test when it fails.
void Run(const std::string& command);

}  // namespace pictaro::testing
