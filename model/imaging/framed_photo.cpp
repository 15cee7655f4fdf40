// RenderFramedPhoto: photo fitted to the box, cut by the frame's mask, frame image on top,
// optional soft shadow; FramedPhoto draws the same picture part by part.
#include <cmath>
#include <exception>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/file_io.h"
#include "model/imaging/crop.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/layer.h"
#include "model/imaging/photo_frame.h"
#include "model/imaging/picture_size_check.h"
#include "model/imaging/resample_hermite.h"
#include "model/imaging/resample_nearest.h"
#include "model/imaging/soft_shadow.h"
#include "model/picture_io/jpeg_sampling.h"
#include "model/picture_io/picture_io.h"

namespace pictaro {
namespace {

constexpr std::uint32_t kPureBlue = 0xFF0000;
// The shadow at scale 1; it grows with the screen's scale like everything else on it.
constexpr double kShadowRadius = 4.0;
constexpr int kShadowOffset = 4;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::int32_t ShadowOffset(double scale) {
  return scale == 1.0 ? kShadowOffset : static_cast<std::int32_t>(std::lround(kShadowOffset * scale));
}

// Whether the shadow fits in a picture at all; a picture too large for it goes without.
bool ShadowFits(std::int64_t width, std::int64_t height, double radius, std::int32_t offset) {
  const std::int64_t grow = SoftShadowGrowth(radius, offset, offset);
  const std::int64_t w = width + grow, h = height + grow;
  return w <= INT32_MAX && h <= INT32_MAX && w * h <= kMaxBitmapPixels;
}

// The picture drawn whole, for a box of zero width or height: the fitted side 0 keeps the
// photo's, the mask's and the frame's own sizes, so the layers may differ in size.
Bitmap RenderWhole(const std::string& photoFile, Bitmap photoBitmap, Bitmap maskBitmap,
                   Bitmap frameBitmap, std::int32_t frameType, const FittedSize& fit,
                   bool shadow, double radius, std::int32_t offset) {
  TQVMLayer photo, mask, frameLayer, base;
  photo.Bitmap = std::move(photoBitmap);
  mask.Bitmap = std::move(maskBitmap);
  frameLayer.Bitmap = std::move(frameBitmap);
  if (!IsJpegExtension(photoFile)) ResampleNearest(photo.Bitmap, fit.width, fit.height);
  ResampleNearest(mask.Bitmap, fit.width, fit.height);
  ResampleNearest(base.Bitmap, fit.width, fit.height);
  base.Bitmap.fillAlpha(0);
  Bitmap dest;
  if (frameType == -1) {
    dest.assign(photo.Bitmap);
  } else {
    base.Merge(photo, &mask, dest, kPureBlue, true);
    if (frameType == 0) {
      ResampleNearest(frameLayer.Bitmap, fit.width, fit.height);
      base.Bitmap.freeImage();
      base.Bitmap.assign(dest);
      base.Merge(frameLayer, nullptr, dest, kPureBlue, true);
    }
  }
  if (shadow && ShadowFits(dest.width(), dest.height(), radius, offset)) {
    AddSoftShadow(dest, radius, offset, offset);
  }
  return dest;
}

}  // namespace

FramedPhoto::FramedPhoto(const std::string& photoFile, const std::string& frameFile,
                         std::int32_t width, std::int32_t height, bool shadow, double scale)
    : photoFile_(photoFile), jpegPhoto_(IsJpegExtension(photoFile)), smooth_(scale != 1.0) {
  TPhotoFrame frame;
  frame.LoadFromFile(FrameDefinitionFile(frameFile));
  frameType_ = frame.FType;
  shadow_ = shadow && frame.ShowShadow && (frame.FType == -1 || frame.FType == 0);
  shadowRadius_ = kShadowRadius * scale;
  shadowOffset_ = ShadowOffset(scale);

  // The photo: a JPEG is sampled while it is decoded, which gives the very pixels of a full
  // decode followed by the resample at a fraction of the memory; only its size is read when
  // the sample would be large. Any other photo is decoded whole and then resampled.
  photo_ = TQVMLayer().Bitmap;
  if (jpegPhoto_) {
    const PictureSize size = ReadJpegSize(photoFile);
    fit_ = FitSize(width, height, size.width, size.height);
    CheckNewPictureSize("Render framed photo", fit_.width, fit_.height);
    photoKept_ = std::int64_t{fit_.width} * fit_.height <= kMaxKeptPixels;
    if (photoKept_ || fit_.width == 0 || fit_.height == 0) {
      LoadJpegNearest(photoFile, fit_.width, fit_.height, photo_);
      photoKept_ = true;
    }
  } else {
    LoadPictureByExtension(photoFile, photo_);
    fit_ = FitSize(width, height, photo_.width(), photo_.height());
    CheckNewPictureSize("Resample", fit_.width, fit_.height);
    photoKept_ = std::int64_t{fit_.width} * fit_.height <= kMaxKeptPixels;
    if (photoKept_ && fit_.width != 0 && fit_.height != 0) {
      ResampleNearest(photo_, fit_.width, fit_.height);
    }
  }
  mask_ = TQVMLayer().Bitmap;
  const std::string maskFile = FolderOf(frameFile) + frame.Mark;
  if (FileExists(maskFile)) LoadJpeg(maskFile, mask_);
  frameImage_ = TQVMLayer().Bitmap;
  if (frame.FType == 0) LoadPictureByExtension(frameFile, frameImage_);

  if (fit_.width == 0 || fit_.height == 0) {
    whole_ = RenderWhole(photoFile, std::move(photo_), std::move(mask_), std::move(frameImage_),
                         frameType_, fit_, shadow_, shadowRadius_, shadowOffset_);
    width_ = whole_->width();
    height_ = whole_->height();
    return;
  }
  if (shadow_ && !ShadowFits(fit_.width, fit_.height, shadowRadius_, shadowOffset_)) {
    shadow_ = false;
  }
  const std::int64_t grow =
      shadow_ ? SoftShadowGrowth(shadowRadius_, shadowOffset_, shadowOffset_) : 0;
  width_ = fit_.width + grow;
  height_ = fit_.height + grow;
}

Bitmap FramedPhoto::PhotoPart(const PixelWindow& window) const {
  if (photoKept_ && photo_.width() == fit_.width && photo_.height() == fit_.height) {
    return ResampleNearestPart(photo_, fit_.width, fit_.height, window);  // a plain cut-out
  }
  if (jpegPhoto_) {
    Bitmap part;
    LoadJpegNearestPart(photoFile_, fit_.width, fit_.height, window, part);
    return part;
  }
  return ResampleNearestPart(photo_, fit_.width, fit_.height, window);
}

Bitmap FramedPhoto::Stretched(const Bitmap& source, const PixelWindow& window) const {
  if (smooth_) return ResampleHermiteByAlphaPart(source, fit_.width, fit_.height, window);
  return ResampleNearestPart(source, fit_.width, fit_.height, window);
}

Bitmap FramedPhoto::Cut(const PixelWindow& window) const {
  TQVMLayer photo, mask, frameLayer, base;
  photo.Bitmap = PhotoPart(window);
  mask.Bitmap = Stretched(mask_, window);
  base.Bitmap = ResampleNearestPart(base.Bitmap, fit_.width, fit_.height, window);
  base.Bitmap.fillAlpha(0);
  Bitmap dest;
  if (frameType_ == -1) return std::move(photo.Bitmap);
  base.Merge(photo, &mask, dest, kPureBlue, true);
  if (frameType_ == 0) {
    frameLayer.Bitmap = Stretched(frameImage_, window);
    base.Bitmap = std::move(dest);
    dest = Bitmap();
    base.Merge(frameLayer, nullptr, dest, kPureBlue, true);
  }
  return dest;
}

Bitmap FramedPhoto::Part(const PixelWindow& window) const {
  if (window.empty()) return Bitmap();
  if (window.Intersected(PixelWindow::Whole(width_, height_)) != window) {
    throw Error("Render framed photo: the wanted part lies outside the picture");
  }
  if (whole_) {
    Bitmap part;
    part.assign(*whole_);
    if (window == PixelWindow::Whole(width_, height_)) return part;
    if (window.empty()) return Bitmap();
    Crop(part, static_cast<std::int32_t>(window.x), static_cast<std::int32_t>(window.y),
         static_cast<std::int32_t>(window.right() - 1), static_cast<std::int32_t>(window.bottom() - 1));
    return part;
  }
  if (!shadow_) return Cut(window);
  // The shadow reaches a little way from the picture: the cut is drawn that much larger.
  const std::int64_t shift = SoftShadowGrowth(shadowRadius_, shadowOffset_, shadowOffset_) / 2;
  const PixelWindow needed =
      window.Moved(-shift, -shift)
          .Grown(SoftShadowReach(shadowRadius_, shadowOffset_, shadowOffset_))
          .Intersected(PixelWindow::Whole(fit_.width, fit_.height));
  const Bitmap cut = needed.empty() ? Bitmap() : Cut(needed);
  return SoftShadowPart(cut, needed, fit_.width, fit_.height, shadowRadius_, shadowOffset_,
                        shadowOffset_, window);
}

void RenderFramedPhoto(const std::string& PhotoFile, const std::string& FrameFile,
                       std::int32_t Width, std::int32_t Height, Bitmap& Dest, bool Shadow,
                       double Scale) {
  // The album must still be drawn when one slot cannot be: every failure leaves Dest as it
  // was, and the caller places whatever it holds.
  try {
    const FramedPhoto picture(PhotoFile, FrameFile, Width, Height, Shadow, Scale);
    Dest = picture.Part(PixelWindow::Whole(picture.width(), picture.height()));
  } catch (const std::exception& error) {
    DebugTrace("slot of " + PhotoFile + " drawn as far as it got", error);
  }
}

}  // namespace pictaro
