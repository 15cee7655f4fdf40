// The JPEG decoder on any bytes: full decode, the header-only size and sampling while decoding.
#include <cstdint>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"
#include "picture_check.h"

using namespace pictaro;

// Decodes the input as a JPEG twice, fully and by nearest sampling to 5 by 3, each into a 3 by 2
// bitmap that a refusal must leave at that size. A full decode must pass the bitmap checks and
// match the header-only width; sampling must refuse whatever the full decoder refused and deliver
// exactly 5 by 3.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::Scratch() + "fuzz.jpg";
  fuzz::WriteInput(path, data, size);
  Bitmap full(3, 2);
  bool decoded = false;
  try {
    LoadJpeg(path, full);
    decoded = true;
  } catch (const FileError&) {
    fuzz::CheckUntouched(full, 3, 2);
  }
  if (decoded) {
    fuzz::CheckDecodedBitmap(full);
    if (ReadJpegSize(path).width != full.width()) fuzz::Violated("header size differs from decode");
  }
  Bitmap sampled(3, 2);
  try {
    LoadJpegNearest(path, 5, 3, sampled);
    if (!decoded) fuzz::Violated("sampling decoded a file the full decoder refused");
    fuzz::CheckDecodedBitmap(sampled);
    if (sampled.width() != 5 || sampled.height() != 3) fuzz::Violated("sample has the wrong size");
  } catch (const FileError&) {
    fuzz::CheckUntouched(sampled, 3, 2);
  }
  return 0;
}
