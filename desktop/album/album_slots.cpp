#include "desktop/album/album_slots.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "model/core/debug_trace.h"
#include "model/core/error.h"
#include "model/core/int32_wrap.h"
#include "desktop/album/wallpaper_canvas.h"
#include "model/imaging/framed_photo.h"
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

// Renders the jobs that the shared counter hands out until none is left. A fresh, empty bitmap
// per job tells afterwards whether the renderer gave up before writing anything.
void RenderWorker(const std::vector<SlotJob>& jobs, std::vector<Bitmap>& pictures,
                  std::atomic<std::size_t>& next, std::exception_ptr& failure,
                  std::mutex& failureLock) {
  try {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      const SlotJob& job = jobs[i];
      RenderFramedPhoto(job.photo, job.frameFile, job.boxWidth, job.boxHeight, pictures[i],
                        job.shadow);
      if (job.angle != 0 && !pictures[i].empty()) TurnPicture(pictures[i], job.angle);
    }
  } catch (...) {
    const std::lock_guard<std::mutex> lock(failureLock);
    if (!failure) {
      failure = std::current_exception();
    } else {
      DebugTraceUnknown("another slot failed too");  // only the first failure is reported
    }
  }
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
  std::vector<Bitmap> pictures(jobs.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  const std::size_t threads =
      std::min<std::size_t>(std::max(maxThreads, 1u), std::max<std::size_t>(jobs.size(), 1));
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    helpers.emplace_back(RenderWorker, std::cref(jobs), std::ref(pictures), std::ref(next),
                         std::ref(failure), std::ref(failureLock));
  }
  RenderWorker(jobs, pictures, next, failure, failureLock);
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
  RepeatPreviousForFailedSlots(pictures);
  return pictures;
}

std::int32_t SlotPictureLeft(const SlotJob& job, const Bitmap& picture) {
  if (picture.height() <= picture.width()) return job.left;
  const std::int32_t spare = WrapToInt32(std::int64_t{job.boxWidth} - picture.width());
  return WrapToInt32(std::int64_t{job.left} + spare / 2);
}

void PlaceSlotPicture(const SlotJob& job, TQVMLayer& slot) {
  if (job.angle == 0) {
    slot.Left = SlotPictureLeft(job, slot.Bitmap);
    slot.Top = job.top;
    return;
  }
  const ScreenBox placed = CentreOnBox({job.left, job.top, job.boxWidth, job.boxHeight},
                                       slot.Bitmap.width(), slot.Bitmap.height());
  slot.Left = placed.left;
  slot.Top = placed.top;
}

TQVMLayer StackSlots(const std::vector<SlotJob>& jobs, std::vector<Bitmap> pictures) {
  std::vector<TQVMLayer> slots(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    slots[i].Bitmap = std::move(pictures[i]);
    PlaceSlotPicture(jobs[i], slots[i]);
  }
  return StackLayers(std::move(slots), 0xFF0000);
}

}  // namespace pictaro
