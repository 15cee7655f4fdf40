#pragma once
// SharedBitmap: a layer's picture, shared by every copy until one of them is changed (copy on
// write). Slots that show the same rendering hold one picture, and so do the copies of layers
// the edit history keeps. Reading goes through the Bitmap itself; Edit() hands out a picture of
// this holder's own.
#include <memory>
#include <utility>

#include "model/core/bitmap.h"

namespace pictaro {

class SharedBitmap {
 public:
  SharedBitmap() : bitmap_(std::make_shared<Bitmap>()) {}
  explicit SharedBitmap(Bitmap bitmap) : bitmap_(std::make_shared<Bitmap>(std::move(bitmap))) {}

  const Bitmap& get() const { return *bitmap_; }
  operator const Bitmap&() const { return *bitmap_; }  // NOLINT: reads as the bitmap it holds

  int width() const { return bitmap_->width(); }
  int height() const { return bitmap_->height(); }
  bool empty() const { return bitmap_->empty(); }
  bool hasAlpha() const { return bitmap_->hasAlpha(); }
  std::uint32_t pixel(int x, int y) const { return bitmap_->pixel(x, y); }
  std::uint8_t alphaAt(int x, int y) const { return bitmap_->alphaAt(x, y); }

  // The picture to change: copied first when another holder shares it.
  Bitmap& Edit() {
    if (bitmap_.use_count() > 1) bitmap_ = std::make_shared<Bitmap>(*bitmap_);
    return *bitmap_;
  }

  // Whether both hold the very same picture (not merely equal pixels).
  bool SharesWith(const SharedBitmap& other) const { return bitmap_ == other.bitmap_; }
  // The picture's owner, for caches of what is made from it: a weak reference to it tells
  // whether the picture still lives.
  std::shared_ptr<const Bitmap> Owner() const { return bitmap_; }

 private:
  std::shared_ptr<Bitmap> bitmap_;
};

}  // namespace pictaro
