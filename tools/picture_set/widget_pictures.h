// Pictures of the controls: push buttons in three languages, the symbol
// buttons, radio buttons, check boxes and the two sliders.
#pragma once

#include "picture_list.h"

namespace picture_set {

void AddWidgetPictures(PictureList* list);

}  // namespace picture_set
