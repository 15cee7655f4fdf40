/*
 * Builds and reworks the Add Frame preview stack, in which layer 0 is the canvas and layer 1 the
 * photo, as BuildInitialPreview sets it up. ShowFrame first drops earlier frame layers. It then
 * lays a hidden mask, and for some frame types the frame picture, over the photo, sizing the
 * canvas, mask and frame from the photo's own pixels. FlattenPreview merges these into a new layer
 * 1 cut to the canvas size, and ApplyPreviewToSlot gives that layer to the editor's current slot.
 */
#include "editor/layers/frame_preview.h"

#include <algorithm>
#include <cctype>

#include "model/imaging/framed_photo.h"
#include "model/imaging/processing.h"

namespace pictaro {
namespace {

// Fixed preview indices: the canvas comes first and the photo second.
constexpr int kCanvas = 0;
constexpr int kPhoto = 1;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // The trailing slash is kept so a file name can be appended; a path without '/' gives an empty
  // folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Lower(std::string text) {
  // Each char is taken as unsigned char first, because std::tolower on a negative char value is
  // undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Adds a hidden mask layer read with the JPEG decoder, as masks always are.
int AddMaskLayer(LayerStack& preview, const std::string& maskFile) {
  const int index = preview.Add();
  preview.LoadFile(maskFile, true);
  preview.SetMask(index, true);
  preview.SetVisible(index, false);
  return index;
}

// A quarter turn clockwise when the picture's orientation differs from the photo's.
void MatchOrientation(LayerStack& preview, bool photoLandscape) {
  const EditorLayer& layer = preview.Current();
  const bool landscape = layer.EffectiveWidth() > layer.EffectiveHeight();
  // A square picture counts as portrait. An angle of 270, counted counter-clockwise, is a quarter
  // turn clockwise.
  if (landscape != photoLandscape) preview.Rotate(270);
}

void PhotoAtNaturalSize(LayerStack& preview, std::int32_t width, std::int32_t height) {
  // The photo moves to the origin at its bitmap's own size, and the canvas takes that size, so
  // later layers can be resampled to the same box.
  preview.SetPosition(kPhoto, 0, 0);
  preview.SetDisplaySize(kPhoto, width, height);
  preview.SetCurrent(kCanvas);
  preview.ResizeCanvas(width, height);
}

}  // namespace

void BuildInitialPreview(LayerStack& preview, const std::string& placeholderFile) {
  preview.Clear();
  preview.ResizeCanvas(kPreviewSide, kPreviewSide);
  // The canvas is transparent, so only the photo and the frame show once they are flattened.
  preview.EditBitmap(kCanvas, [](Bitmap& canvas) { canvas.fillAlpha(0); });
  const int photo = preview.Add();
  preview.LoadFile(placeholderFile);
  const FittedSize fit = FitSize(kPreviewSide, kPreviewSide, preview.Layer(photo).EffectiveWidth(),
                                 preview.Layer(photo).EffectiveHeight());
  preview.SetDisplaySize(photo, fit.width, fit.height);
  // The fitted photo is centred: a 640 x 480 fit sits at (0, 80).
  preview.SetPosition(photo, (kPreviewSide - fit.width) / 2, (kPreviewSide - fit.height) / 2);
}

void ClearFramePreview(LayerStack& preview) {
  while (preview.Count() > 2) preview.Remove(2);
}

void ShowFrame(LayerStack& preview, TPhotoFrame& frame, const std::string& frameFile) {
  ClearFramePreview(preview);
  frame.LoadFromFile(FrameDefinitionFile(frameFile));
  frame.FrameImage = frameFile;
  const std::string maskFile = FolderOf(frameFile) + frame.Mark;
  // The photo bitmap's own pixels are used, not the display size from BuildInitialPreview, so the
  // frame matches the full-size photo.
  const std::int32_t width = preview.Layer(kPhoto).bitmap.width();
  const std::int32_t height = preview.Layer(kPhoto).bitmap.height();
  const bool landscape = width > height;
  switch (frame.FType) {
    // Type 0: the mask and the frame are both turned to the photo's orientation and resampled to
    // its size, the mask with no filter and the frame with Hermite.
    case 0:
      PhotoAtNaturalSize(preview, width, height);
      AddMaskLayer(preview, maskFile);
      MatchOrientation(preview, landscape);
      preview.Resample(width, height, ResampleFilter::kNone);
      preview.Add();
      preview.LoadFile(frameFile);
      MatchOrientation(preview, landscape);
      preview.Resample(width, height, ResampleFilter::kHermite);
      break;
    // Type 1: the photo keeps its place, the mask is not resampled, and the canvas grows to the
    // frame picture's size.
    case 1: {
      AddMaskLayer(preview, maskFile);
      const int image = preview.Add();
      preview.LoadFile(frameFile);
      const std::int32_t frameWidth = preview.Layer(image).EffectiveWidth();
      const std::int32_t frameHeight = preview.Layer(image).EffectiveHeight();
      preview.SetCurrent(kCanvas);
      preview.ResizeCanvas(frameWidth, frameHeight);
      break;
    }
    // Type 2: only a mask is added, resampled to the photo's size without turning. Any other type
    // adds nothing.
    case 2:
      PhotoAtNaturalSize(preview, width, height);
      AddMaskLayer(preview, maskFile);
      preview.Resample(width, height, ResampleFilter::kNone);
      break;
    default:
      break;
  }
}

void FlattenPreview(LayerStack& preview, std::int32_t frameType) {
  if (preview.Count() <= 2) return;
  const std::int32_t canvasWidth = preview.Layer(kCanvas).EffectiveWidth();
  const std::int32_t canvasHeight = preview.Layer(kCanvas).EffectiveHeight();
  preview.SetCurrent(kCanvas);
  // A transparent layer goes in at index 1, which moves the photo to 2 and the mask to 3; the
  // merges below then build on it.
  preview.Insert(1);
  preview.EditBitmap(1, [](Bitmap& base) { base.fillAlpha(0); });
  constexpr int kFlatPhoto = 2, kFlatMask = 3;
  const std::int32_t photoLeft = preview.Layer(kFlatPhoto).left;
  if (photoLeft > 0 && preview.Layer(kFlatMask).isMask) {
    // The mask applies in the photo's own coordinates: bring its columns under the photo.
    preview.EditBitmap(kFlatMask, [&](Bitmap& mask) {
      const int width = mask.width(), height = mask.height();
      // Example: with photoLeft 20 on a 300-wide mask, columns 20..299 are kept and the canvas is
      // padded back to 300 wide.
      Crop(mask, photoLeft, 0, width - 1, height - 1);
      pictaro::ResizeCanvas(mask, width, height, 0, 255);
    });
    preview.SetPosition(kFlatMask, 0, preview.Layer(kFlatMask).top);
  }
  preview.Merge(1, 2);
  // For any type but 2, the last layer is merged into layer 1 as well.
  if (frameType != 2 && preview.Count() > 2) preview.Merge(1, preview.Count() - 1);
  const EditorLayer& flat = preview.Layer(1);
  // A merged layer at a negative left or top is shifted back, so the crop starts at the canvas
  // origin: a left of -15 gives dx 15. The crop's right and bottom edges are inclusive.
  const std::int32_t dx = flat.left <= 0 ? -flat.left : 0;
  const std::int32_t dy = flat.top <= 0 ? -flat.top : 0;
  preview.SetCurrent(1);
  preview.Crop(dx, dy, dx + canvasWidth - 1, dy + canvasHeight - 1);
}

std::string FrameNameForSlot(const std::string& frameImage, const std::string& programFolder) {
  const std::string prefix = programFolder + "Frames/";
  // Only the search ignores case. For programFolder "/p/" and "/P/frames/gold.png", the match is
  // at 0 and the result is "Frames/gold.png".
  const auto at = Lower(frameImage).find(Lower(prefix));
  if (at == std::string::npos) return frameImage;
  return frameImage.substr(0, at) + "Frames/" + frameImage.substr(at + prefix.size());
}

void ApplyPreviewToSlot(LayerStack& editor, const LayerStack& preview, const std::string& name) {
  const int slot = editor.CurrentIndex();
  std::int32_t sw = editor.Current().EffectiveWidth();
  std::int32_t sh = editor.Current().EffectiveHeight();
  const Bitmap& picture = preview.Layer(kPhoto).bitmap;
  editor.SetBitmap(slot, picture);
  editor.SetName(slot, name);
  // An empty picture leaves the slot's size as it was.
  if (picture.width() > 0 && picture.height() > 0) {
    // The longer side stays: a 300 x 200 slot given a 400 x 400 picture keeps its width of 300,
    // and its height becomes 300. A square slot keeps its height.
    if (sw > sh) {
      sh = static_cast<std::int32_t>(static_cast<double>(picture.height() * sw) / picture.width());
    } else {
      sw = static_cast<std::int32_t>(static_cast<double>(picture.width() * sh) / picture.height());
    }
  }
  editor.SetDisplaySize(slot, sw, sh);
}

}  // namespace pictaro
