// Pictures of the playing field: the balls, their stroboscope image, the trail
// point, the launcher that holds the spring, the turning fan and the icon.
#pragma once

#include "picture_list.h"

namespace picture_set {

// The shaded ball, centred on (cx, cy) with radius r; also used by the title.
void DrawBall(cairo_t* cr, double cx, double cy, double r);

void AddScenePictures(PictureList* list);

// The ball alone on a transparent square, for the window icon.
Canvas DrawIcon(int size);

}  // namespace picture_set
