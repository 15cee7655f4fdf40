#pragma once
// The Add Frame dialog's preview as layer operations: the placeholder photo (layer 1) over a
// transparent canvas (layer 0), the chosen frame's mask (layer 2, a hidden mask layer) and frame
// image (layer 3), their flattening into one picture and its hand-over to the editor's slot.
#include <cstdint>
#include <string>

#include "editor/layers/layer_stack.h"
#include "model/imaging/photo_frame.h"

namespace pictaro {

inline constexpr std::int32_t kPreviewSide = 640;

// A fresh preview: a transparent 640 x 640 canvas with the placeholder fitted into it and
// centred. Throws FileError when the placeholder cannot be opened.
void BuildInitialPreview(LayerStack& preview, const std::string& placeholderFile);

// Drops the frame layers, keeping the canvas and the photo.
void ClearFramePreview(LayerStack& preview);

// Reads the definition of `frameFile` into `frame` (its FrameImage set to frameFile) and shows
// that frame around the photo as its type says. Throws FileError when the frame image or its mask
// cannot be opened; the layers added until then stay.
void ShowFrame(LayerStack& preview, TPhotoFrame& frame, const std::string& frameFile);

// Melts the preview into layer 1 cut to the canvas, when frame layers are shown.
void FlattenPreview(LayerStack& preview, std::int32_t frameType);

// "Frames/..." for a frame under programFolder + "Frames/" (the first such part of the path,
// compared without case), the path unchanged otherwise, "" for no frame.
std::string FrameNameForSlot(const std::string& frameImage, const std::string& programFolder);

// Gives the editor's current slot the preview's layer 1 and the frame's name, keeping the slot's
// longer side and taking the new picture's proportions. The slot does not move.
void ApplyPreviewToSlot(LayerStack& editor, const LayerStack& preview, const std::string& name);

}  // namespace pictaro
