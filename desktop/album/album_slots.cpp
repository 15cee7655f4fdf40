#include "desktop/album/album_slots.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <mutex>
#include <thread>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/int32_wrap.h"
#include "desktop/album/wallpaper_canvas.h"
#include "model/imaging/framed_photo.h"
#include "model/imaging/picture_size_check.h"
#include "model/imaging/rotate.h"
#include "model/imaging/stack_layers.h"

namespace pictaro {
namespace {

// A picture too large to turn stays upright (centred on its box like a turned one): the album
// still shows the slot, as rendering shows a slot whatever goes wrong.
void TurnPicture(Bitmap& picture, double angle) {
  try {
    Rotate(picture, angle);
  } catch (const Error& error) {
    DebugTrace("a slot stays upright", error);
  }
}

// Runs work(0) .. work(count - 1) on up to maxThreads threads, this one included; the first
// exception that escapes `work` is thrown again once all have stopped.
void ForEachSlot(std::size_t count, unsigned maxThreads,
                 const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const auto worker = [&] {
    try {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) {
        failure = std::current_exception();
      } else {
        DebugTraceUnknown("another slot failed too");  // only the first failure is reported
      }
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(std::max(maxThreads, 1u), std::max<std::size_t>(count, 1));
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

// Where rendering left nothing, the reused slot bitmap would still have shown its previous
// picture; reproduce that.
void RepeatPreviousForFailedSlots(std::vector<Bitmap>& pictures) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!pictures[i].empty()) continue;
    if (i == 0) {
      pictures[i] = TQVMLayer().Bitmap;
    } else {
      pictures[i] = pictures[i - 1];
    }
  }
}

// The colour Merge gives where no slot lies; those pixels are transparent.
constexpr std::uint32_t kAlbumBackground = 0xFF0000;

// One slot's picture as rendering leaves it, read but not yet drawn.
struct SlotSource {
  std::optional<FramedPhoto> picture;  // nothing when the renderer gave up
  double angle = 0;                    // the turn applied to the picture (0: upright)
  std::int64_t width = 1;              // the finished picture, turned
  std::int64_t height = 1;
};

SlotSource PrepareSlot(const SlotJob& job) {
  SlotSource source;
  try {
    source.picture.emplace(job.photo, job.frameFile, job.boxWidth, job.boxHeight, job.shadow,
                           job.scale);
  } catch (const std::exception& error) {
    DebugTrace("slot of " + job.photo + " drawn as far as it got", error);
    return source;
  }
  source.width = source.picture->width();
  source.height = source.picture->height();
  if (job.angle == 0 || source.width == 0 || source.height == 0) return source;
  const TurnedExtent turned = RotatedSize(source.width, source.height, job.angle);
  try {
    CheckNewPictureSize("Rotate", turned.width, turned.height);
  } catch (const Error& error) {
    // A picture too large to turn stays upright, as TurnPicture leaves it.
    DebugTrace("a slot stays upright", error);
    return source;
  }
  source.angle = job.angle;
  source.width = turned.width;
  source.height = turned.height;
  return source;
}

// The part `window` of a source's finished picture; no source is the 1 x 1 transparent
// picture of a new layer.
Bitmap DrawPart(const SlotSource* source, const PixelWindow& window) {
  if (!source) return TQVMLayer().Bitmap;
  const FramedPhoto& picture = *source->picture;
  if (source->angle == 0) return picture.Part(window);
  const PixelWindow needed =
      RotateSourceArea(picture.width(), picture.height(), source->angle, window);
  return RotatePart(picture.Part(needed), needed, picture.width(), picture.height(),
                    source->angle, window);
}

// Where every slot's picture lies and what of the album can be seen.
struct VisibleAlbum {
  std::vector<int> origins;         // the source whose picture each slot shows; -1: none
  std::vector<PixelWindow> areas;   // each slot's picture
  PixelWindow bounds;               // the whole album
  PixelWindow seen;                 // the part of it in the view
};

VisibleAlbum LayOut(const std::vector<SlotJob>& jobs, const std::vector<SlotSource>& sources,
                    const PixelWindow& view) {
  VisibleAlbum album;
  std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    // A slot the renderer gave up on shows the picture of the slot before it (see RenderSlots).
    const int origin = sources[i].picture ? static_cast<int>(i)
                                          : (i == 0 ? -1 : album.origins.back());
    album.origins.push_back(origin);
    const SlotSource* source = origin < 0 ? nullptr : &sources[static_cast<std::size_t>(origin)];
    const PixelWindow area =
        SlotPictureArea(jobs[i], source ? source->width : 1, source ? source->height : 1);
    album.areas.push_back(area);
    left = std::min(left, area.x);
    top = std::min(top, area.y);
    right = std::max(right, area.right());
    bottom = std::max(bottom, area.bottom());
  }
  album.bounds = {left, top, right - left, bottom - top};
  album.seen = view.Moved(right, top).Intersected(album.bounds);
  return album;
}

}  // namespace

SlotJob MakeSlotJob(const LayoutSlot& slot, std::string frameFile, std::string photo, bool shadow,
                    std::int32_t screenWidth, double scale) {
  const ScreenBox box = InDevicePixels(slot, scale).Box(screenWidth);
  SlotJob job;
  job.photo = std::move(photo);
  job.frameFile = std::move(frameFile);
  job.boxWidth = box.width;
  job.boxHeight = box.height;
  job.shadow = shadow;
  job.scale = scale;
  job.left = box.left;
  job.top = box.top;
  job.angle = slot.rot;
  return job;
}

std::vector<Bitmap> RenderSlots(const std::vector<SlotJob>& jobs, unsigned maxThreads) {
  // A fresh, empty bitmap per job tells afterwards whether the renderer gave up before writing
  // anything.
  std::vector<Bitmap> pictures(jobs.size());
  ForEachSlot(jobs.size(), maxThreads, [&](std::size_t i) {
    const SlotJob& job = jobs[i];
    RenderFramedPhoto(job.photo, job.frameFile, job.boxWidth, job.boxHeight, pictures[i],
                      job.shadow, job.scale);
    if (job.angle != 0 && !pictures[i].empty()) TurnPicture(pictures[i], job.angle);
  });
  RepeatPreviousForFailedSlots(pictures);
  return pictures;
}

namespace {

std::int32_t PictureLeft(const SlotJob& job, std::int64_t width, std::int64_t height) {
  if (height <= width) return job.left;
  const std::int32_t spare = WrapToInt32(std::int64_t{job.boxWidth} - width);
  return WrapToInt32(std::int64_t{job.left} + spare / 2);
}

}  // namespace

std::int32_t SlotPictureLeft(const SlotJob& job, const Bitmap& picture) {
  return PictureLeft(job, picture.width(), picture.height());
}

PixelWindow SlotPictureArea(const SlotJob& job, std::int64_t width, std::int64_t height) {
  if (job.angle == 0) return {PictureLeft(job, width, height), job.top, width, height};
  const ScreenBox placed =
      CentreOnBox({job.left, job.top, job.boxWidth, job.boxHeight}, width, height);
  return {placed.left, placed.top, width, height};
}

void PlaceSlotPicture(const SlotJob& job, TQVMLayer& slot) {
  const PixelWindow area = SlotPictureArea(job, slot.Bitmap.width(), slot.Bitmap.height());
  slot.Left = static_cast<std::int32_t>(area.x);
  slot.Top = static_cast<std::int32_t>(area.y);
}

TQVMLayer StackSlots(const std::vector<SlotJob>& jobs, std::vector<Bitmap> pictures) {
  std::vector<TQVMLayer> slots(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    slots[i].Bitmap = std::move(pictures[i]);
    PlaceSlotPicture(jobs[i], slots[i]);
  }
  return StackLayers(std::move(slots), kAlbumBackground);
}

PixelWindow AlbumViewOf(std::int32_t monitorWidth, std::int32_t monitorHeight,
                        std::int32_t offsetX, std::int32_t offsetY) {
  return {std::int64_t{offsetX} - monitorWidth, -std::int64_t{offsetY}, monitorWidth, monitorHeight};
}

ComposedAlbum ComposeVisibleSlots(const std::vector<SlotJob>& jobs, const PixelWindow& view,
                                  unsigned maxThreads) {
  if (jobs.empty()) return {};
  std::vector<SlotSource> sources(jobs.size());
  ForEachSlot(jobs.size(), maxThreads, [&](std::size_t i) { sources[i] = PrepareSlot(jobs[i]); });
  // A source that fails while its part is drawn (a photo read again that has changed) counts as
  // never rendered, and the album is laid out again without it.
  for (;;) {
    const VisibleAlbum album = LayOut(jobs, sources, view);
    if (album.seen.empty()) return {};
    std::vector<TQVMLayer> layers(jobs.size());
    std::vector<char> failed(jobs.size(), 0);
    std::vector<char> drawn(jobs.size(), 0);
    ForEachSlot(jobs.size(), maxThreads, [&](std::size_t i) {
      const PixelWindow seen = album.seen.Intersected(album.areas[i]);
      if (seen.empty()) return;
      const int origin = album.origins[i];
      try {
        layers[i].Bitmap = DrawPart(origin < 0 ? nullptr : &sources[static_cast<std::size_t>(origin)],
                                    seen.Moved(-album.areas[i].x, -album.areas[i].y));
      } catch (const std::exception& error) {
        DebugTrace("slot of " + jobs[i].photo + " cannot be drawn again", error);
        failed[i] = 1;  // each thread writes its own slot's flag only
      }
      layers[i].Left = static_cast<std::int32_t>(seen.x);
      layers[i].Top = static_cast<std::int32_t>(seen.y);
      drawn[i] = 1;
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
      for (std::size_t i = 0; i < failed.size(); ++i) {
        if (failed[i] && album.origins[i] >= 0) {
          sources[static_cast<std::size_t>(album.origins[i])].picture.reset();
        }
      }
      continue;
    }
    ComposedAlbum result;
    result.cut.right = album.bounds.right() - album.seen.right();
    result.cut.top = album.seen.y - album.bounds.y;
    if (jobs.size() == 1) {
      result.layer = std::move(layers.front());  // one slot: its picture as it is
    } else {
      std::vector<TQVMLayer> seenLayers;
      for (std::size_t i = 0; i < layers.size(); ++i) {
        if (drawn[i]) seenLayers.push_back(std::move(layers[i]));
      }
      result.layer = StackLayersWithin(seenLayers, kAlbumBackground, album.seen);
    }
    return result;
  }
}

}  // namespace pictaro
