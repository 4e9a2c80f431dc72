// A mock-up of the program's start screen made from the set, to judge the
// layout before the program runs: every picture at the place and scale the
// scene gives it, the labels set with the 12-point bitmap font.
#pragma once

#include "font_atlas.h"
#include "picture_list.h"

namespace picture_set {

Canvas DrawScreenPreview(const PictureList& pictures, const BuiltFont& font12, bool infoShown);

}  // namespace picture_set
