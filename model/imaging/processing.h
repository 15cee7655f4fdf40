#pragma once
// Every pixel operation of the imaging core, for callers that use several.
#include "model/imaging/canvas_resize.h"
#include "model/imaging/colour_conversion.h"
#include "model/imaging/crop.h"
#include "model/imaging/fill_colour.h"
#include "model/imaging/resample_hermite.h"
#include "model/imaging/resample_nearest.h"
#include "model/imaging/rotate.h"
#include "model/imaging/soft_shadow.h"
