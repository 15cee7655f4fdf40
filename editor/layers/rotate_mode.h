#pragma once
// What changes in the layers when the editor enters or leaves rotate mode. While rotate mode is
// on, a turn is only an angle on the layer; leaving the mode turns the pixels for good, so that
// the layout file, which keeps no angle, stores the turned slot's bounding box.
#include "editor/layers/layer_stack.h"

namespace pictaro {

// Cuts the bitmap of layer `index` to the box of its pixels whose alpha is not 0. Returns how
// far the box's top-left lies from the old top-left (0, 0 for a layer without alpha plane or
// without any visible pixel, which are left alone).
struct TrimShift {
  int x = 0;
  int y = 0;
};
TrimShift TrimTransparentBorder(LayerStack& layers, int index);

// Every layer with an alpha plane is trimmed; positions stay as they are.
void EnterRotateMode(LayerStack& layers);

// Every turned layer, in layer order: its bitmap brought to its shown size (nearest pixel),
// turned by its angle (the uncovered corners transparent), placed so that its middle stays where
// it was, its angle set to 0, and trimmed to its visible pixels with the position following.
void LeaveRotateMode(LayerStack& layers);

}  // namespace pictaro
