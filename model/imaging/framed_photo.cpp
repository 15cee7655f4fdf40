// RenderFramedPhoto: photo fitted to the box, cut by the frame's mask, frame image on top,
// optional soft shadow.
#include <exception>

#include "model/core/debug_trace.h"
#include "model/core/file_io.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/layer.h"
#include "model/imaging/photo_frame.h"
#include "model/imaging/picture_size_check.h"
#include "model/imaging/resample_nearest.h"
#include "model/imaging/soft_shadow.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

constexpr std::uint32_t kPureBlue = 0xFF0000;
constexpr double kShadowRadius = 4.0;
constexpr int kShadowOffset = 4;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The photo layer at its fitted size. A JPEG photo has no alpha, so sampling it while decoding
// gives the very pixels of a full decode followed by the resample, at a fraction of the memory.
FittedSize LoadFittedPhoto(const std::string& photoFile, std::int32_t width, std::int32_t height,
                           TQVMLayer& photo) {
  if (IsJpegExtension(photoFile)) {
    const PictureSize size = ReadJpegSize(photoFile);
    const FittedSize fit = FitSize(width, height, size.width, size.height);
    CheckNewPictureSize("Render framed photo", fit.width, fit.height);
    LoadJpegNearest(photoFile, fit.width, fit.height, photo.Bitmap);
    return fit;
  }
  LoadPictureByExtension(photoFile, photo.Bitmap);
  const FittedSize fit = FitSize(width, height, photo.Width(), photo.Height());
  ResampleNearest(photo.Bitmap, fit.width, fit.height);
  return fit;
}

void Render(const std::string& photoFile, const std::string& frameFile, std::int32_t width,
            std::int32_t height, Bitmap& dest, bool shadow) {
  TPhotoFrame frame;
  TQVMLayer photo, mask, frameLayer, base;
  frame.LoadFromFile(FrameDefinitionFile(frameFile));

  const FittedSize fit = LoadFittedPhoto(photoFile, width, height, photo);
  const std::string maskFile = FolderOf(frameFile) + frame.Mark;
  if (FileExists(maskFile)) LoadJpeg(maskFile, mask.Bitmap);
  if (frame.FType == 0) LoadPictureByExtension(frameFile, frameLayer.Bitmap);

  ResampleNearest(mask.Bitmap, fit.width, fit.height);
  ResampleNearest(base.Bitmap, fit.width, fit.height);
  base.Bitmap.fillAlpha(0);

  if (frame.FType == -1) {
    dest.assign(photo.Bitmap);
  } else {
    base.Merge(photo, &mask, dest, kPureBlue, true);
    if (frame.FType == 0) {
      ResampleNearest(frameLayer.Bitmap, fit.width, fit.height);
      base.Bitmap.freeImage();
      base.Bitmap.assign(dest);
      base.Merge(frameLayer, nullptr, dest, kPureBlue, true);
    }
  }
  if (shadow && frame.ShowShadow && (frame.FType == -1 || frame.FType == 0)) {
    AddSoftShadow(dest, kShadowRadius, kShadowOffset, kShadowOffset);
  }
}

}  // namespace

void RenderFramedPhoto(const std::string& PhotoFile, const std::string& FrameFile,
                       std::int32_t Width, std::int32_t Height, Bitmap& Dest, bool Shadow) {
  // The album must still be drawn when one slot cannot be: every failure leaves Dest as far as
  // the rendering got, and the caller places whatever it holds.
  try {
    Render(PhotoFile, FrameFile, Width, Height, Dest, Shadow);
  } catch (const std::exception& error) {
    DebugTrace("slot of " + PhotoFile + " drawn as far as it got", error);
  }
}

}  // namespace pictaro
