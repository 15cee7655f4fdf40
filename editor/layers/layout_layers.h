#pragma once
// A layout file as layers of the editor and back. A slot's "l" is its left edge's distance from
// the screen's right edge, so it moves with the screen width; "r" and "b" are the box it is
// rendered into and, when saved, the size it is shown at.
#include <cstdint>
#include <string>

#include "editor/layers/layer_stack.h"

namespace pictaro {

class TLayersInfo;

struct ScreenSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Makes the current layer the screen-sized background: the canvas resized to the screen and
// filled with `colour`, then the picture `file` stretched over it when the file exists. Throws
// FileError when an existing file cannot be decoded; the layer then shows the plain colour.
void DrawBackground(LayerStack& layers, const std::string& file, std::uint32_t colour,
                    ScreenSize screen);

// Adds one layer per slot of `layout` above the existing ones: the placeholder `photoFile`
// rendered into the slot's box in its frame (program folder + "fn"), without shadow, placed at
// (screen width - l, t) and named "fn". A slot that cannot be rendered keeps the new layer's
// plain bitmap. The topmost layer becomes current. At a `scale` other than 1 (device pixels per
// layout pixel) the picture is rendered into the box's device pixels, as the desktop renders
// it, and shown at the size the rendering has at scale 1.
//
// Slots of the same frame and box share one rendering. A layout of more than kOwnRenderings
// different ones, or of more than kOwnRenderingPixels pixels in them, gets its own renderings up
// to that budget, in slot order; every further slot shows its frame's rendering (as large as
// the largest of them needs, within the placeholder's size and 1024 pixels), shared, at the size
// its own rendering would have. So a layout of thousands of slots of all sizes, or of a giant slot, opens within
// bounded time and memory, and saves back what it read.
inline constexpr std::size_t kOwnRenderings = 100;
inline constexpr std::int64_t kOwnRenderingPixels = 4'000'000;
void LoadLayoutLayers(LayerStack& layers, const TLayersInfo& layout, const std::string& photoFile,
                      const std::string& programFolder, ScreenSize screen, double scale = 1.0);

// Writes every layer above the background as a slot, with "LayersCount" and the offsets of the
// album's top-right corner ("OffsetX" the least distance of a slot's right edge from the screen's
// right edge, "OffsetY" the least top). Other keys and sections of the file stay. The file is
// written once, atomically. Throws FileError when it cannot be written.
void SaveLayoutLayers(const LayerStack& layers, TLayersInfo& layout, ScreenSize screen);

// Moves slot `index` to the free place nearest the album's corner at the screen's top-right: a
// gap of kNewSlotMargin from the screen's top and right edges, on a grid of kNewSlotStep pixels,
// where its box overlaps no other slot's (turned) bounds and lies on the screen. Without such a
// place it goes to that corner all the same, where it is seen.
inline constexpr std::int32_t kNewSlotMargin = 16;
inline constexpr std::int32_t kNewSlotStep = 8;
void PlaceNewSlot(LayerStack& layers, int index, ScreenSize screen);

// Adds a slot showing `imageFile` at (0, 0) without frame, shrunk to fit 200 x 200 with its
// proportions when larger. Throws FileError when the image cannot be opened; the new, blank
// layer then stays.
void AddPhotoSlot(LayerStack& layers, const std::string& imageFile);

}  // namespace pictaro
