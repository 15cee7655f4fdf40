#pragma once
// Helpers of the picture file tests: a private temporary folder (tests/support), real picture files made by
// command-line tools, and the reference nearest-neighbour resample.
#include <cstdint>
#include <string>

#include "model/core/bitmap.h"
#include "tests/support/temp_folder.h"

namespace pictaro::test {

using TempFolder = ::pictaro::testing::TempFolder;

// Runs a shell command; throws std::runtime_error with the command when it fails.
void RunTool(const std::string& command);

// Runs a shell command and returns what it printed on standard output.
std::string Output(const std::string& command);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// The CRC-32 of PNG chunks, for hand-built PNG files.
std::uint32_t Crc32(const std::string& bytes);

// A 64 x 48 Windows metafile: a red rectangle over the left half, a blue one over the right
// half, both without outline.
std::string RedBlueMetafile();

// Nearest-neighbour resample by the shared index rule, the way the imaging code does it.
Bitmap NearestReference(const Bitmap& source, int width, int height);

// True when every channel of the two 0x00BBGGRR colours differs by at most `tolerance`.
bool ColoursNear(std::uint32_t a, std::uint32_t b, int tolerance);

// The pid-wide peak resident memory, in megabytes, of `work` run in a child process; the child's
// exit status is `work`'s result (0 = as expected).
long ChildPeakMegabytes(int (*work)(const std::string&), const std::string& argument, int* status);

}  // namespace pictaro::test
