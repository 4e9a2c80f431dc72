// One overview picture of the whole set on the playing field's green, with
// each file's name, and a line of text set from each bitmap font.
#pragma once

#include <vector>

#include "font_atlas.h"
#include "picture_list.h"

namespace picture_set {

Canvas DrawContactSheet(const PictureList& pictures, const std::vector<const BuiltFont*>& fonts);

}  // namespace picture_set
