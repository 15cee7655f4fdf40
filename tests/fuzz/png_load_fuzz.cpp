// The PNG decoder on any bytes.
#include <cstdint>
#include <string>

#include "model/core/error.h"
#include "model/picture_io/picture_io.h"
#include "picture_check.h"

using namespace pictaro;

// Loads the input, saved as fuzz.png, by its extension into a 3 by 2 bitmap: a FileError must
// leave that size, and a success must pass CheckDecodedBitmap.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::Scratch() + "fuzz.png";
  fuzz::WriteInput(path, data, size);
  Bitmap bitmap(3, 2);
  try {
    LoadPictureByExtension(path, bitmap);
  } catch (const FileError&) {
    fuzz::CheckUntouched(bitmap, 3, 2);
    return 0;
  }
  fuzz::CheckDecodedBitmap(bitmap);
  return 0;
}
