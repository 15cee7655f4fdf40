#pragma once
// The album image: every slot's photo rendered into its frame, placed from the screen's right
// edge and stacked in slot order into one picture with an alpha channel.
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/album/wallpaper_image.h"
#include "model/core/bitmap.h"
#include "model/core/pixel_window.h"
#include "model/settings/layout_slot.h"
#include "model/imaging/layer.h"

namespace pictaro {

// Everything one slot needs for rendering, gathered beforehand so the rendering itself touches
// no settings, no photo library and no UI.
struct SlotJob {
  std::string photo;      // full path of the photo
  std::string frameFile;  // program folder + the slot's frame name
  std::int32_t boxWidth = 0;
  std::int32_t boxHeight = 0;
  bool shadow = false;
  double scale = 1.0;  // device pixels per layout pixel: frame and shadow grow with it
  std::int32_t left = 0;  // the slot's box on the screen
  std::int32_t top = 0;
  double angle = 0;  // degrees counter-clockwise; 0 renders exactly as an upright slot
};

// The job of one layout slot on a screen `screenWidth` wide (device pixels). Layout lengths are
// logical pixels: `scale` turns them into device pixels (rounded; exact at 1).
SlotJob MakeSlotJob(const LayoutSlot& slot, std::string frameFile, std::string photo, bool shadow,
                    std::int32_t screenWidth, double scale = 1.0);

// Renders every job with RenderFramedPhoto (a turned slot's picture, shadow included, then turned
// with Rotate), independent jobs on up to `maxThreads` threads, and
// returns the pictures in job order. The result is the same as rendering one after the other
// into one reused bitmap: a slot whose photo cannot be rendered repeats the picture of the slot
// before it, and the first slot then gets the 1 x 1 transparent picture of a new layer.
std::vector<Bitmap> RenderSlots(const std::vector<SlotJob>& jobs, unsigned maxThreads);

// The left edge of a rendered upright slot picture: a picture taller than wide is centred across
// the box.
std::int32_t SlotPictureLeft(const SlotJob& job, const Bitmap& picture);
// Where a rendered slot picture lies: upright at (SlotPictureLeft, top); turned, centred on the
// slot's box, so that the turn happens about the box's middle as the editor shows it.
void PlaceSlotPicture(const SlotJob& job, TQVMLayer& slot);
// The same for a picture of the given size.
PixelWindow SlotPictureArea(const SlotJob& job, std::int64_t width, std::int64_t height);

// Stacks the pictures in order (a later slot covers an earlier one) with Merge. The layer's
// Left and Top are where the album's top-left corner lies on the screen; a layout without slots
// gives the 1 x 1 transparent layer.
TQVMLayer StackSlots(const std::vector<SlotJob>& jobs, std::vector<Bitmap> pictures);

// The album monitor as the album sees it: its rectangle with the origin at the album's anchor,
// the whole album's top-right corner as it hangs on the monitor (`offsetX` left of the
// monitor's right edge, `offsetY` below its top; device pixels).
PixelWindow AlbumViewOf(std::int32_t monitorWidth, std::int32_t monitorHeight,
                        std::int32_t offsetX, std::int32_t offsetY);

// The album as StackSlots(jobs, RenderSlots(jobs, maxThreads)) has it, cut to the part that
// can be seen in `view` (see AlbumViewOf): pixel for pixel that part, with the cut saying where
// it lies in the whole album. Only the seen part of every slot is drawn, so a slot far larger
// than the monitor costs what the monitor shows. A layout that fits gives the whole album and
// no cut. An album that cannot be seen at all is the 1 x 1 transparent layer.
struct ComposedAlbum {
  TQVMLayer layer;
  AlbumCut cut;
};
ComposedAlbum ComposeVisibleSlots(const std::vector<SlotJob>& jobs, const PixelWindow& view,
                                  unsigned maxThreads);

}  // namespace pictaro
